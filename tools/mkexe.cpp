// tools/mkexe.cpp: writes an executable for a registered program, with data appended after it.
//
//   mkexe NAME OUTPUT [FILE...]
#include <fstream>
#include <iostream>
#include <iterator>
#include <vector>

#include "platform/dos/exe_header.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: mkexe NAME OUTPUT [FILE...]\n";
        return 2;
    }
    const auto header = dos::MakeExeHeader(argv[1]);
    if (!dos::ParseExeHeader(header)) {
        std::cerr << "mkexe: '" << argv[1] << "' is not a program name of up to 8 characters\n";
        return 2;
    }
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(header.data()), std::streamsize(header.size()));
    for (int i = 3; i < argc; ++i) {
        std::ifstream in(argv[i], std::ios::binary);
        if (!in) {
            std::cerr << "mkexe: cannot read " << argv[i] << "\n";
            return 1;
        }
        out << in.rdbuf();
    }
    if (!out) {
        std::cerr << "mkexe: cannot write " << argv[2] << "\n";
        return 1;
    }
    return 0;
}
