// recdb/paths.cpp: splitting file names.
#include "recdb/paths.h"

namespace recdb {

// Takes a path apart from the left: drive, directory up to the last slash, then name and extension
// at the last dot. NameAndExt and DirectoryOf join parts of the result again.
PathParts SplitPath(std::string_view path) {
    PathParts p;
    if (path.size() >= 2 && path[1] == ':') {
        p.drive = std::string(path.substr(0, 2));
        path.remove_prefix(2);
    }
    const size_t slash = path.find_last_of("\\/");
    if (slash != std::string_view::npos) {
        p.dir = std::string(path.substr(0, slash + 1));
        path.remove_prefix(slash + 1);
    }
    // These name directories, so they go to dir and the name stays empty.
    if (path == "." || path == "..") {
        p.dir += std::string(path);
        return p;
    }
    const size_t dot = path.rfind('.');
    // Without a dot, substr takes the whole rest; A.B.C gives A.B and .C.
    p.name = std::string(path.substr(0, dot));
    if (dot != std::string_view::npos) p.ext = std::string(path.substr(dot));
    return p;
}

std::string NameAndExt(std::string_view path) {
    const PathParts p = SplitPath(path);
    return p.name + p.ext;
}

std::string DirectoryOf(std::string_view path) {
    const PathParts p = SplitPath(path);
    return p.drive + p.dir;
}

}  // namespace recdb
