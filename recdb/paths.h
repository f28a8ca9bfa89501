// recdb/paths.h: DOS file names taken apart into drive, directory, name and extension.
#pragma once

#include <string>
#include <string_view>

namespace recdb {

// "C:\DATA\JTPL.DAT" gives "C:", "\DATA\", "JTPL" and ".DAT"; each part is empty when absent.
struct PathParts {
    std::string drive, dir, name, ext;
};
PathParts SplitPath(std::string_view path);
// Name and extension, the way the status rows show a file.
std::string NameAndExt(std::string_view path);
// Drive and directory, the place where a file's neighbours go.
std::string DirectoryOf(std::string_view path);

}  // namespace recdb
