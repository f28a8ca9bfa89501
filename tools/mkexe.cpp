// tools/mkexe.cpp: writes an executable for a registered program, with data appended after it.
//
//   mkexe OUTPUT [FILE...]
//
// The program is the one the file is named after: .../JESTVIEW.EXE names JESTVIEW.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <vector>

#include "platform/dos/exe_header.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: mkexe OUTPUT [FILE...]\n";
        return 2;
    }
    const std::string name = std::filesystem::path(argv[1]).stem().string();
    const auto header = dos::MakeExeHeader(name);
    if (name.size() > 8 || !dos::ParseExeHeader(header)) {
        std::cerr << "mkexe: '" << name << "' is not a program name of up to 8 characters\n";
        return 2;
    }
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(header.data()), std::streamsize(header.size()));
    for (int i = 2; i < argc; ++i) {
        std::ifstream in(argv[i], std::ios::binary);
        if (!in) {
            std::cerr << "mkexe: cannot read " << argv[i] << "\n";
            return 1;
        }
        out << in.rdbuf();
    }
    if (!out) {
        std::cerr << "mkexe: cannot write " << argv[1] << "\n";
        return 1;
    }
    return 0;
}
