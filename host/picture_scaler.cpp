// host/picture_scaler.cpp: area-weighted scaling of the picture, redrawn by changed region.
#include "host/picture_scaler.h"

#include <algorithm>
#include <cstring>

namespace host {

namespace {

uint32_t Blend(uint32_t a, uint32_t b, uint32_t weightA) {
    if (weightA >= 256) return a;
    const uint32_t wb = 256 - weightA;
    const uint32_t rb = ((a & 0xFF00FF) * weightA + (b & 0xFF00FF) * wb) >> 8;
    const uint32_t g = ((a & 0x00FF00) * weightA + (b & 0x00FF00) * wb) >> 8;
    return (rb & 0xFF00FF) | (g & 0x00FF00);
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

void PictureScaler::Invalidate() { fresh_ = true; }

void PictureScaler::Resize(PixelSize window) {
    if (window == window_) return;
    window_ = window;
    canvas_.assign(size_t(std::max(window.width, 0)) * size_t(std::max(window.height, 0)), 0);
    fresh_ = true;
}

bool PictureScaler::SameShape(const devices::Frame& frame, const PictureLayout& layout,
                              const devices::Frame* shown) const {
    return !fresh_ && shown != nullptr && frame.width == frame_.width && frame.height == frame_.height &&
           shown->width == frame.width && shown->height == frame.height && shown->pixels.size() == frame.pixels.size() &&
           layout == layout_;
}

std::vector<PictureScaler::Band> PictureScaler::ChangedBands(const devices::Frame& frame, const devices::Frame& shown) {
    std::vector<Band> bands;
    const size_t w = size_t(frame.width);
    for (int y = 0; y < frame.height; ++y) {
        const uint32_t* pa = &frame.pixels[size_t(y) * w];
        const uint32_t* pb = &shown.pixels[size_t(y) * w];
        if (std::memcmp(pa, pb, w * sizeof(uint32_t)) == 0) continue;
        int x0 = 0, x1 = frame.width;
        while (pa[x0] == pb[x0]) ++x0;
        while (pa[x1 - 1] == pb[x1 - 1]) --x1;
        if (!bands.empty() && y - bands.back().lastRow < kBandGap) {
            Band& b = bands.back();
            b.lastRow = y + 1;
            b.firstCol = std::min(b.firstCol, x0);
            b.lastCol = std::max(b.lastCol, x1);
        } else {
            bands.push_back({y, y + 1, x0, x1});
        }
    }
    return bands;
}

// The window rows (or columns) whose taps reach picture rows [from, to): [first, last).
void PictureScaler::Reach(const std::vector<Tap>& taps, int from, int to, int& first, int& last) {
    first = int(taps.size());
    last = 0;
    for (size_t d = 0; d < taps.size(); ++d) {
        const bool second = taps[d].weight < 256 && taps[d].second >= from && taps[d].second < to;
        if ((taps[d].first >= from && taps[d].first < to) || second) {
            first = std::min(first, int(d));
            last = int(d) + 1;
        }
    }
}

PixelRect PictureScaler::DrawBand(const devices::Frame& frame, const Band& band) {
    int row0, row1, col0, col1;
    Reach(rows_, band.firstRow, band.lastRow, row0, row1);
    Reach(columns_, band.firstCol, band.lastCol, col0, col1);
    DrawRows(frame, row0, row1, col0, col1);
    return {layout_.x + col0, layout_.y + row0, col1 - col0, row1 - row0};
}

std::vector<PixelRect> PictureScaler::Draw(const devices::Frame& frame, const PictureLayout& layout,
                                           const devices::Frame* shown) {
    if (frame.width <= 0 || frame.height <= 0 || frame.pixels.size() != size_t(frame.width) * size_t(frame.height) ||
        layout.width <= 0 || layout.height <= 0 || layout.x < 0 || layout.y < 0 ||
        layout.x + layout.width > window_.width || layout.y + layout.height > window_.height) {
        return {};
    }
    std::vector<PixelRect> rects;
    change_ = {};
    if (SameShape(frame, layout, shown)) {
        int left = frame.width, right = 0;
        const std::vector<Band> bands = ChangedBands(frame, *shown);
        for (const Band& b : bands) {
            rects.push_back(DrawBand(frame, b));
            left = std::min(left, b.firstCol);
            right = std::max(right, b.lastCol);
        }
        if (!bands.empty()) change_ = {left, bands.front().firstRow, right - left, bands.back().lastRow - bands.front().firstRow};
    } else {
        change_ = {0, 0, frame.width, frame.height};
        std::fill(canvas_.begin(), canvas_.end(), 0);
        columns_ = Taps(frame.width, layout.width);
        rows_ = Taps(frame.height, layout.height);
        layout_ = layout;
        frame_ = {frame.width, frame.height};
        DrawBand(frame, {0, frame.height, 0, frame.width});
        rects.push_back({0, 0, window_.width, window_.height});
    }
    fresh_ = false;
    return rects;
}

void PictureScaler::DrawRows(const devices::Frame& frame, int fromRow, int toRow, int fromCol, int toCol) {
    lineA_.resize(columns_.size());
    lineB_.resize(columns_.size());
    auto scaleLine = [&](int sourceRow, std::vector<uint32_t>& line) {
        const uint32_t* src = &frame.pixels[size_t(sourceRow) * size_t(frame.width)];
        for (int d = fromCol; d < toCol; ++d) {
            const Tap& t = columns_[size_t(d)];
            line[size_t(d)] = Blend(src[t.first], src[t.second], t.weight);
        }
    };
    int lineARow = -1, lineBRow = -1;
    for (int d = fromRow; d < toRow; ++d) {
        const Tap& t = rows_[size_t(d)];
        if (lineARow != t.first) {
            scaleLine(t.first, lineA_);
            lineARow = t.first;
        }
        uint32_t* out = &canvas_[size_t(layout_.y + d) * size_t(window_.width) + size_t(layout_.x)];
        if (t.weight >= 256) {
            std::copy(lineA_.begin() + fromCol, lineA_.begin() + toCol, out + fromCol);
            continue;
        }
        if (lineBRow != t.second) {
            scaleLine(t.second, lineB_);
            lineBRow = t.second;
        }
        for (int c = fromCol; c < toCol; ++c) out[c] = Blend(lineA_[size_t(c)], lineB_[size_t(c)], t.weight);
    }
}

}  // namespace host
