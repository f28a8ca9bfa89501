// host/picture_scaler.cpp: area-weighted scaling of the picture, redrawn by changed region.
#include "host/picture_scaler.h"

#include <algorithm>
#include <cstring>

namespace host {

namespace {

// a and b in 0x00RRGGBB, a weighted weightA of 256.
uint32_t Blend(uint32_t a, uint32_t b, uint32_t weightA) {
    const uint32_t wb = 256 - weightA;
    const uint32_t rb = ((a & 0xFF00FF) * weightA + (b & 0xFF00FF) * wb) >> 8;
    const uint32_t g = ((a & 0x00FF00) * weightA + (b & 0x00FF00) * wb) >> 8;
    return (rb & 0xFF00FF) | (g & 0x00FF00);
}

// The same, channel by channel in bytes: a loop the compiler turns into 16-bit vector lanes.
void BlendLine(const uint32_t* a, const uint32_t* b, uint32_t* out, int n, uint32_t weightA) {
    const uint8_t* pa = reinterpret_cast<const uint8_t*>(a);
    const uint8_t* pb = reinterpret_cast<const uint8_t*>(b);
    uint8_t* po = reinterpret_cast<uint8_t*>(out);
    const uint16_t wa = uint16_t(weightA), wb = uint16_t(256 - weightA);
    for (int i = 0; i < 4 * n; ++i) po[i] = uint8_t((uint16_t(pa[i] * wa) + uint16_t(pb[i] * wb)) >> 8);
}

// Each of source pixels [from, to) `k` times into out.
template <int k>
void RepeatPixels(const uint32_t* src, int from, int to, uint32_t* out) {
    for (int s = from; s < to; ++s) {
        for (int j = 0; j < k; ++j) out[s * k + j] = src[s];
    }
}

void RepeatPixels(const uint32_t* src, int from, int to, int k, uint32_t* out) {
    switch (k) {
    case 1: std::copy(src + from, src + to, out + from); return;
    case 2:
        for (int s = from; s < to; ++s) {
            out[2 * s] = src[s];
            out[2 * s + 1] = src[s];
        }
        return;
    case 3: RepeatPixels<3>(src, from, to, out); return;
    case 4: RepeatPixels<4>(src, from, to, out); return;
    default:
        for (int s = from; s < to; ++s) std::fill_n(out + size_t(s) * size_t(k), k, src[s]);
    }
}

// Fills the canvas outside the picture's rectangle.
void ClearAround(const Canvas& c, const PictureLayout& l) {
    for (int y = 0; y < c.size.height; ++y) {
        uint32_t* row = c.pixels + size_t(y) * size_t(c.pitch);
        if (y < l.y || y >= l.y + l.height) {
            std::fill(row, row + c.size.width, 0u);
            continue;
        }
        std::fill(row, row + l.x, 0u);
        std::fill(row + l.x + l.width, row + c.size.width, 0u);
    }
}

// Changed rows closer than this are drawn as one band: fewer, slightly larger rectangles.
constexpr int kBandGap = 8;

}  // namespace

// For each of `dest` pixels across, the one or two source pixels under it and their shares.
std::vector<PictureScaler::Tap> PictureScaler::Taps(int source, int dest) {
    std::vector<Tap> taps(size_t(std::max(dest, 0)));
    for (int d = 0; d < dest; ++d) {
        // The window pixel covers [d, d+1) of dest, which is [d*source/dest, (d+1)*source/dest).
        const int64_t start = int64_t(d) * source, end = int64_t(d + 1) * source;
        const int first = int(start / dest);
        const int64_t boundary = int64_t(first + 1) * dest;  // where source pixel `first` ends
        Tap& t = taps[size_t(d)];
        t.first = std::min(first, source - 1);
        t.second = std::min(first + 1, source - 1);
        t.weight = end <= boundary ? 256u : uint32_t((boundary - start) * 256 / (end - start));
    }
    return taps;
}

// The window rows (or columns) whose taps reach picture rows [from, to): [first, last). Both the
// first and the last picture pixel a tap reaches grow with the window pixel, so two searches do.
void PictureScaler::Reach(const std::vector<Tap>& taps, int from, int to, int& first, int& last) {
    const auto lastReached = [](const Tap& t) { return t.weight < 256 ? t.second : t.first; };
    first = int(std::partition_point(taps.begin(), taps.end(), [&](const Tap& t) { return lastReached(t) < from; }) -
                taps.begin());
    last = int(std::partition_point(taps.begin(), taps.end(), [&](const Tap& t) { return t.first < to; }) - taps.begin());
    if (last < first) last = first;
}

PixelRect PictureScaler::DrawBox(const devices::Frame& frame, const devices::FrameBox& box) {
    int row0, row1, col0, col1;
    Reach(rows_, box.y, box.y + box.height, row0, row1);
    Reach(columns_, box.x, box.x + box.width, col0, col1);
    DrawRows(frame, row0, row1, col0, col1);
    return {layout_.x + col0, layout_.y + row0, col1 - col0, row1 - row0};
}

std::vector<PixelRect> PictureScaler::Draw(const devices::Frame& frame, std::span<const devices::FrameBox> changed,
                                           const PictureLayout& layout, const Canvas& canvas) {
    if (frame.width <= 0 || frame.height <= 0 || frame.pixels.size() != size_t(frame.width) * size_t(frame.height) ||
        canvas.pixels == nullptr || canvas.pitch < canvas.size.width || layout.width <= 0 || layout.height <= 0 ||
        layout.x < 0 || layout.y < 0 || layout.x + layout.width > canvas.size.width ||
        layout.y + layout.height > canvas.size.height) {
        return {};
    }
    std::vector<PixelRect> rects;
    if (fresh_ || canvas != canvas_ || layout != layout_ || frame.width != frame_.width || frame.height != frame_.height) {
        canvas_ = canvas;
        layout_ = layout;
        frame_ = {frame.width, frame.height};
        columns_ = Taps(frame.width, layout.width);
        rows_ = Taps(frame.height, layout.height);
        repeatX_ = layout.width % frame.width == 0 ? layout.width / frame.width : 0;
        ClearAround(canvas, layout);
        DrawBox(frame, {0, 0, frame.width, frame.height});
        rects.push_back({0, 0, canvas.size.width, canvas.size.height});
        fresh_ = false;
        return rects;
    }
    for (size_t i = 0; i < changed.size();) {
        devices::FrameBox band = changed[i++];
        while (i < changed.size() && changed[i].y - (band.y + band.height) < kBandGap) {
            const devices::FrameBox& next = changed[i++];
            const int left = std::min(band.x, next.x), right = std::max(band.x + band.width, next.x + next.width);
            const int top = std::min(band.y, next.y), bottom = std::max(band.y + band.height, next.y + next.height);
            band = {left, top, right - left, bottom - top};
        }
        band.x = std::clamp(band.x, 0, frame.width);
        band.y = std::clamp(band.y, 0, frame.height);
        band.width = std::clamp(band.width, 0, frame.width - band.x);
        band.height = std::clamp(band.height, 0, frame.height - band.y);
        if (band.width > 0 && band.height > 0) rects.push_back(DrawBox(frame, band));
    }
    return rects;
}

// Window columns [fromCol, toCol) of the picture's row, scaled across.
void PictureScaler::ScaleLine(const devices::Frame& frame, int sourceRow, int fromCol, int toCol,
                              std::vector<uint32_t>& line) const {
    const uint32_t* src = &frame.pixels[size_t(sourceRow) * size_t(frame.width)];
    uint32_t* out = line.data();
    if (repeatX_ > 0) {
        // Whole source pixels only: the columns of a box always begin and end on them.
        RepeatPixels(src, fromCol / repeatX_, (toCol + repeatX_ - 1) / repeatX_, repeatX_, out);
        return;
    }
    for (int d = fromCol; d < toCol; ++d) {
        const Tap& t = columns_[size_t(d)];
        out[d] = t.weight >= 256 ? src[t.first] : Blend(src[t.first], src[t.second], t.weight);
    }
}

void PictureScaler::DrawRows(const devices::Frame& frame, int fromRow, int toRow, int fromCol, int toCol) {
    lineA_.resize(columns_.size());
    lineB_.resize(columns_.size());
    const size_t n = size_t(toCol - fromCol);
    int lineARow = -1, lineBRow = -1;
    for (int d = fromRow; d < toRow; ++d) {
        const Tap& t = rows_[size_t(d)];
        uint32_t* out = canvas_.pixels + size_t(layout_.y + d) * size_t(canvas_.pitch) + size_t(layout_.x + fromCol);
        if (t.weight < 256 && repeatX_ > 0) {
            BlendRepeated(frame, t, fromCol, toCol, out);
            continue;
        }
        if (lineARow != t.first) {
            // The line below often becomes this one: take it rather than scale it again.
            if (lineBRow == t.first) {
                std::swap(lineA_, lineB_);
                lineBRow = -1;
            } else {
                ScaleLine(frame, t.first, fromCol, toCol, lineA_);
            }
            lineARow = t.first;
        }
        const uint32_t* a = lineA_.data() + fromCol;
        if (t.weight >= 256) {
            std::memcpy(out, a, n * sizeof(uint32_t));
            continue;
        }
        if (lineBRow != t.second) {
            ScaleLine(frame, t.second, fromCol, toCol, lineB_);
            lineBRow = t.second;
        }
        const uint32_t* b = lineB_.data() + fromCol;
        if (std::memcmp(a, b, n * sizeof(uint32_t)) == 0) {
            std::memcpy(out, a, n * sizeof(uint32_t));
        } else {
            BlendLine(a, b, out, int(n), t.weight);
        }
    }
}

// A seam row at a whole multiple across: the two picture rows are blended at their own width and
// the result repeated, which is the same and takes a fraction of the work.
void PictureScaler::BlendRepeated(const devices::Frame& frame, const Tap& t, int fromCol, int toCol, uint32_t* out) {
    const int s0 = fromCol / repeatX_, s1 = (toCol + repeatX_ - 1) / repeatX_;
    const uint32_t* a = &frame.pixels[size_t(t.first) * size_t(frame.width)];
    const uint32_t* b = &frame.pixels[size_t(t.second) * size_t(frame.width)];
    seam_.resize(size_t(frame.width));
    if (std::memcmp(a + s0, b + s0, size_t(s1 - s0) * sizeof(uint32_t)) == 0) {
        RepeatPixels(a, s0, s1, repeatX_, out - fromCol);
        return;
    }
    BlendLine(a + s0, b + s0, seam_.data() + s0, s1 - s0, t.weight);
    RepeatPixels(seam_.data(), s0, s1, repeatX_, out - fromCol);
}

}  // namespace host
