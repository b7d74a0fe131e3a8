// a machine file that draws through SDL
#include <SDL.h>
