// cartoon/jestview.cpp: JESTVIEW shows the built-in cartoon in mode 6 until a key is pressed or a
// mouse button released, and leaves it on the screen.
#include "cartoon/jestview.h"

#include "gfxkit/events.h"
#include "gfxkit/gfx.h"
#include "gfxkit/packed.h"

namespace cartoon {

using namespace gfxkit;

int JestviewMain(machine::Machine& pc) {
    EvtInit(pc);
    GfxInit(pc, 6);
    MouseReset(pc);
    ImageRecord image;
    image.bytesPerRow = kRowBytes;
    image.rows = kScreenHeight;
    image.size = uint16_t(kRowBytes * kScreenHeight);
    image.data = GfxAlloc(pc, image.size);
    PackUnpack(JestPicture(), GfxBlock(pc, image.data, image.size));
    GfxPutImage(pc, image);
    EvtWait(pc, EvtButtons | EvtKeys);
    return 0;
}

machine::ProgramInfo JestviewProgram() {
    machine::ProgramInfo info;
    info.name = "JESTVIEW";
    info.main = JestviewMain;
    info.imageParas = 0x0800;   // code, the picture stream and a small stack
    info.heapMinParas = 1000;   // the 16,000-byte picture block
    return info;
}

}  // namespace cartoon
