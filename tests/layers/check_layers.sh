#!/usr/bin/env bash
# check_layers.sh: fails when a file under src/ includes a layer its own must not see. The
# layers point down only; only the desktop back end sees SDL, only the browser's emscripten;
# inside the game the files include one another in one order.
# Usage: check_layers.sh SRC-DIR
set -euo pipefail
src=${1:?usage: check_layers.sh SRC-DIR}

# A folder, and the folders its files may include from (its own first). The front ends
# (app/ and the browser's back end, which is its own entry point) may start the game.
declare -A allowed=(
  [platform]="platform"
  [dosutil]="dosutil platform"
  [input]="input dosutil platform"
  [picture]="picture input dosutil platform"
  [sound]="sound input platform"
  [toolkit]="toolkit picture sound input dosutil platform"
  [dialogs]="dialogs toolkit picture sound input dosutil platform"
  [game]="game dialogs toolkit sound picture input dosutil platform"
  [backends/common]="backends/common platform"
  [backends/headless]="backends/headless backends/common platform"
  [backends/sdl]="backends/sdl backends/common platform"
  [backends/web]="backends/web backends/common platform app game"
  [app]="app game backends/common backends/headless backends/sdl platform"
)
# The game's own files form a tree: a file includes only its own header and those of files
# before it here. The one loop on purpose: the menu opens the box, whose browse opens the menu.
game_order=(state colours grid messages cut savefile puzzle drag menu tiled main)
declare -A game_rank=()
for i in "${!game_order[@]}"; do game_rank[${game_order[$i]}]=$i; done
declare -A game_loop=([drag:menu]=1)

# System headers only one folder may see.
declare -A only_in=([SDL]="backends/sdl" [emscripten]="backends/web")

status=0
while IFS= read -r file; do
  rel=${file#"$src"/}
  case $rel in
    backends/*/*)
      rest=${rel#backends/}
      layer=backends/${rest%%/*}
      ;;
    */*) layer=${rel%%/*} ;;
    *) layer="" ;;
  esac
  if [ -z "${allowed[$layer]+x}" ]; then
    echo "$rel: a folder with no place in the layers"
    status=1
    continue
  fi
  if [ "$layer" = game ]; then
    base=${rel#game/}
    base=${base%.*}
    if [ -z "${game_rank[$base]+x}" ]; then
      echo "$rel: a game file with no place in the game's order"
      status=1
    fi
  fi
  while IFS= read -r line; do
    n=${line%%:*}
    [[ $line =~ include[[:space:]]*[\<\"]([^\>\"]+) ]] || continue
    header=${BASH_REMATCH[1]}
    for sys in "${!only_in[@]}"; do
      if [[ $header == "$sys"* && $layer != "${only_in[$sys]}" ]]; then
        echo "$rel:$n: includes $header, which only ${only_in[$sys]}/ may"
        status=1
      fi
    done
    [[ $header == */* ]] || continue
    top=${header%%/*}
    if [ "$top" = backends ]; then
      rest=${header#backends/}
      top=backends/${rest%%/*}
    fi
    [ -d "$src/$top" ] || continue  # a system header
    ok=0
    for a in ${allowed[$layer]}; do [ "$a" = "$top" ] && ok=1; done
    if [ $ok = 0 ]; then
      echo "$rel:$n: $layer/ includes $header from $top/, a layer it must not see"
      status=1
    fi
    if [ "$layer" = game ] && [ "$top" = game ] && [ -n "${game_rank[$base]+x}" ]; then
      inc=${header#game/}
      inc=${inc%.h}
      if [ "$inc" != "$base" ] && [ -z "${game_loop[$base:$inc]+x}" ] &&
        { [ -z "${game_rank[$inc]+x}" ] || [ "${game_rank[$inc]}" -gt "${game_rank[$base]}" ]; }; then
        echo "$rel:$n: includes $header, a game file after its own in the game's order"
        status=1
      fi
    fi
  done < <(grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]' "$file" || true)
done < <(find "$src" -type f \( -name '*.cpp' -o -name '*.h' \) | sort)
exit $status
