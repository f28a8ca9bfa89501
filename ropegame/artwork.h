// ropegame/artwork.h: the game's pictures, sprite frames and score digits in both screen formats,
// converted from content/ropegame at build time.
#pragma once

#include <cstdint>
#include <span>

namespace ropegame {

enum class Picture { Background, Title, GameOver, LostLine };

// A picture's bytes: EGA rows of four plane rows, or CGA rows of two-bit pixels.
std::span<const uint8_t> PictureBytes(Picture p, bool ega);
// The 101 frame slots: 384 bytes each in the EGA format, 192 in the CGA format.
std::span<const uint8_t> FrameBytes(bool ega);
// The ten digit glyphs: 112 bytes each (EGA) or 42 (CGA).
std::span<const uint8_t> DigitBytes(bool ega);

}  // namespace ropegame
