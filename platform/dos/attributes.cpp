// platform/dos/attributes.cpp: hidden, system, archive and read-only bits and volume labels on
// host folders, kept in a small text file beside the entries ("NAME.EXT=27", "label=LARK 07").
#include "platform/dos/attributes.h"

#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "platform/dos/names.h"

namespace dos {

namespace fs = std::filesystem;

namespace {

constexpr std::streamsize kMaxAttributeFile = 64 * 1024;

bool HostReadOnly(const fs::path& p) {
    std::error_code ec;
    const auto st = fs::status(p, ec);
    return !ec && (st.permissions() & fs::perms::owner_write) == fs::perms::none;
}

uint8_t DefaultAttributes(bool directory) { return directory ? 0 : kAttrArchive; }

}  // namespace

FolderAttributes ReadFolderAttributes(const fs::path& dir) {
    FolderAttributes fa;
    std::ifstream in(dir / kAttributeFile, std::ios::binary);
    if (!in) return fa;
    std::string text(size_t(kMaxAttributeFile), '\0');
    in.read(text.data(), kMaxAttributeFile);
    text.resize(size_t(in.gcount()));
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        const std::string key = line.substr(0, eq), value = line.substr(eq + 1);
        if (key == "label") {
            fa.label = value.substr(0, 11);
            continue;
        }
        if (!IsValid83(key) || value.empty() || value.size() > 2 ||
            value.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) {
            continue;   // a line this DOS did not write is left alone
        }
        fa.entries[Upper(key)] = uint8_t(std::stoul(value, nullptr, 16) & kAttrChangeable);
    }
    return fa;
}

bool WriteFolderAttributes(const fs::path& dir, const FolderAttributes& fa) {
    std::ostringstream out;
    if (!fa.label.empty()) out << "label=" << fa.label << "\n";
    for (const auto& [name, attr] : fa.entries) {
        static constexpr char kHex[] = "0123456789ABCDEF";
        out << name << '=' << kHex[attr >> 4] << kHex[attr & 15] << "\n";
    }
    const fs::path file = dir / kAttributeFile;
    std::error_code ec;
    if (out.str().empty()) {
        fs::remove(file, ec);
        return true;
    }
    if (fs::is_symlink(file, ec)) return false;   // never written through a link
    std::ofstream f(file, std::ios::binary | std::ios::trunc);
    f << out.str();
    return bool(f);
}

uint8_t EntryAttributes(const fs::directory_entry& e, const FolderAttributes& fa) {
    std::error_code ec;
    const bool directory = e.is_directory(ec);
    return EntryAttributes(e.path().filename().string(), directory, directory || !HostReadOnly(e.path()), fa);
}

uint8_t EntryAttributes(const std::string& hostName, bool directory, bool writable, const FolderAttributes& fa) {
    const auto it = fa.entries.find(Upper(hostName));
    uint8_t attr = it != fa.entries.end() ? it->second : DefaultAttributes(directory);
    if (directory) {
        attr = uint8_t((attr & (kAttrHidden | kAttrSystem | kAttrArchive)) | kAttrDirectory);
    } else if (!writable) {
        attr |= kAttrReadOnly;
    }
    return attr;
}

bool SetEntryAttributes(const fs::path& hostPath, uint8_t attributes) {
    std::error_code ec;
    const bool directory = fs::is_directory(hostPath, ec);
    FolderAttributes fa = ReadFolderAttributes(hostPath.parent_path());
    const std::string name = Upper(hostPath.filename().string());
    const uint8_t kept = uint8_t(attributes & kAttrChangeable);
    if (kept == DefaultAttributes(directory)) {
        fa.entries.erase(name);
    } else {
        fa.entries[name] = kept;
    }
    if (!directory) {
        const bool readOnly = (kept & kAttrReadOnly) != 0;
        fs::permissions(hostPath, fs::perms::owner_write,
                        readOnly ? fs::perm_options::remove : fs::perm_options::add, ec);
        if (ec) return false;
    }
    return WriteFolderAttributes(hostPath.parent_path(), fa);
}

void ForgetEntryAttributes(const fs::path& hostPath) {
    FolderAttributes fa = ReadFolderAttributes(hostPath.parent_path());
    if (fa.entries.erase(Upper(hostPath.filename().string())) != 0) WriteFolderAttributes(hostPath.parent_path(), fa);
}

void MoveEntryAttributes(const fs::path& from, const fs::path& to) {
    FolderAttributes source = ReadFolderAttributes(from.parent_path());
    const auto it = source.entries.find(Upper(from.filename().string()));
    if (it == source.entries.end()) return;
    const uint8_t attr = it->second;
    source.entries.erase(it);
    WriteFolderAttributes(from.parent_path(), source);
    FolderAttributes target = ReadFolderAttributes(to.parent_path());
    target.entries[Upper(to.filename().string())] = attr;
    WriteFolderAttributes(to.parent_path(), target);
}

}  // namespace dos
