// web_files.h: the page's folder: the sample pictures put in place, pictures brought in from the computer.
#pragma once

#include <string>

namespace webhost {

// Copies every file of `samples` that `folder` does not have yet into `folder` (the player's
// own changes and saves stay as they are). False if `folder` cannot be read.
bool AddMissingSamples(const std::string& samples, const std::string& folder);

// Turns the PNG, JPEG, BMP or GIF picture at `source` into a 16-colour PCX picture of 640 x
// `lines` at `target` (written through a temporary file). Empty on success, else one line
// saying why not.
std::string ConvertPicture(const std::string& source, const std::string& target, int lines);

}  // namespace webhost
