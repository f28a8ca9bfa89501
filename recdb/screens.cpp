// recdb/screens.cpp: screen images put as rectangles of cells.
#include "recdb/screens.h"

#include "recdb/console.h"

namespace recdb {

const ScreenImage& DbScreen(int n) { return DbScreens().images[size_t(n)]; }

void DbPutScreen(machine::Machine& pc, int n) {
    const ScreenImage& s = DbScreen(n);
    DbPutScreenAt(pc, n, s.left, s.top);
}

void DbPutScreenAt(machine::Machine& pc, int n, int left, int top) {
    const ScreenImage& s = DbScreen(n);
    ConPutText(pc, left, top, left + s.width - 1, top + s.height - 1, s.cells);
}

}  // namespace recdb
