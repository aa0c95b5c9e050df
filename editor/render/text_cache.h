// Short texts rendered once and reused: the pictures of the strings pages
// draw again every frame (cell numbers, the frame-rate text).
#pragma once

#include <QFont>
#include <QHash>
#include <QImage>
#include <QSize>
#include <QString>

#include <cstdint>

namespace quorvale {

class TextCache {
public:
    /// At most this many pictures are kept; when full, the cache starts
    /// afresh.
    static constexpr int kCapacity = 8192;

    /// The picture of `text` in `font` and `colour`, top-left aligned and
    /// clipped to a box of `size`, on transparent pixels (premultiplied
    /// ARGB). Drawn over the canvas with source-over, it gives what drawing
    /// the text there directly gives.
    const QImage& picture(const QFont& font, const QString& text, QSize size, uint32_t colour);

    int size() const { return static_cast<int>(pictures_.size()); }
    void clear() { pictures_.clear(); }

private:
    QHash<QString, QImage> pictures_;
};

} // namespace quorvale
