// Short texts rendered once and reused: the pictures of the strings pages
// draw again every frame (cell numbers, the frame-rate text).
#pragma once

#include <QFont>
#include <QHash>
#include <QImage>
#include <QSize>
#include <QString>

#include <cstdint>
#include <vector>

namespace quorvale {

class TextCache {
public:
    /// At most this many pictures, of this many bytes together, are kept;
    /// when a new one would pass either, the cache starts afresh. (8192
    /// cell numbers of 24 x 16 pixels take 12 MiB.)
    static constexpr int kCapacity = 8192;
    static constexpr int64_t kCapacityBytes = int64_t{32} << 20;

    /// The picture of `text` in `font` and `colour`, top-left aligned and
    /// clipped to a box of `size`, on transparent pixels (premultiplied
    /// ARGB). Drawn over the canvas with source-over, it gives what drawing
    /// the text there directly gives.
    const QImage& picture(const QFont& font, const QString& text, QSize size, uint32_t colour);

    int size() const { return static_cast<int>(pictures_.size()); }
    int64_t bytes() const { return bytes_; }
    void clear();

private:
    /// A picture's name: the font by its number in `fonts_`, so that a
    /// look-up hashes and compares the short text, not the font's long
    /// description.
    struct Key {
        int font;
        uint32_t colour;
        int width, height;
        QString text;
        bool operator==(const Key& other) const {
            return font == other.font && colour == other.colour && width == other.width &&
                   height == other.height && text == other.text;
        }
    };
    friend size_t qHash(const Key& key, size_t seed) {
        return qHashMulti(seed, key.font, key.colour, key.width, key.height, key.text);
    }

    /// The number of `font` in `fonts_`, added when new.
    int fontNumber(const QFont& font);

    QHash<Key, QImage> pictures_;
    std::vector<QFont> fonts_; ///< the fonts pictures were drawn in
    int lastFont_ = -1;        ///< the font asked for last, tried first
    int64_t bytes_ = 0;        ///< of all pictures
};

} // namespace quorvale
