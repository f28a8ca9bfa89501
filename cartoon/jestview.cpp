// cartoon/jestview.cpp: JESTVIEW shows the built-in cartoon in mode 6 until a key is pressed or a
// mouse button released, and leaves it on the screen.
#include "cartoon/jestview.h"

#include "gfxkit/events.h"
#include "gfxkit/gfx.h"
#include "gfxkit/packed.h"
#include "platform/runtime/heap.h"
#include "platform/runtime/startup.h"

namespace cartoon {

using namespace gfxkit;

int JestviewMain(machine::Machine& pc) {
    EvtInit(pc);
    PackInit(pc);
    GfxInit(pc, 6);
    MouseReset(pc);
    ImageRecord image;
    image.bytesPerRow = kRowBytes;
    image.rows = kScreenHeight;
    image.size = uint16_t(kRowBytes * kScreenHeight);
    image.data = rt::GetMem(pc, image.size);
    PackUnpack(JestPicture(), rt::HeapView(pc, image.data, image.size));
    GfxPutImage(pc, image);
    EvtWait(pc, EvtButtons | EvtKeys);
    return 0;
}

machine::ProgramInfo JestviewProgram() {
    // Code, the picture stream and a small stack; the heap must hold the 16,000-byte picture.
    return rt::Program("JESTVIEW", JestviewMain, 0x0800, 1000);
}

}  // namespace cartoon
