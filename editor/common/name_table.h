// A map from names (UTF-16 strings, compared exactly) to owned records,
// iterated in the order of a 17-bucket hash table. That order reaches the
// page lists and the written files.
#pragma once

#include <array>
#include <cstdint>
#include <list>
#include <string>
#include <unordered_map>

namespace quorvale {

template <typename T> class NameTable {
public:
    static constexpr uint32_t kBuckets = 17;

    NameTable() = default;
    NameTable(const NameTable& other) : buckets_(other.buckets_) { reindex(); }
    NameTable& operator=(const NameTable& other) {
        if (this != &other) {
            buckets_ = other.buckets_;
            reindex();
        }
        return *this;
    }
    // Moving a list keeps its elements, so the index stays valid.
    NameTable(NameTable&&) = default;
    NameTable& operator=(NameTable&&) = default;

    /// h = h * 33 + u over the code units, unsigned 32-bit; bucket h mod 17.
    static uint32_t bucketOf(const std::u16string& name) {
        uint32_t h = 0;
        for (char16_t unit : name)
            h = h * 33u + static_cast<uint32_t>(unit);
        return h % kBuckets;
    }

    T* find(const std::u16string& name) {
        const auto found = index_.find(name);
        return found == index_.end() ? nullptr : &found->second->record;
    }
    const T* find(const std::u16string& name) const {
        return const_cast<NameTable*>(this)->find(name);
    }

    /// A new name goes to the front of its bucket; an existing name takes the
    /// new record in its place.
    T& put(const std::u16string& name, T record) { return insert(name, std::move(record), 0); }

    /// As put, but a new name goes to the back of its bucket, so that a bulk
    /// load keeps the order it reads.
    T& putBack(const std::u16string& name, T record) {
        return insert(name, std::move(record), kBack);
    }

    /// Where `name` stands in its bucket: 0 at the front; -1 when it is
    /// not there.
    int64_t placeOf(const std::u16string& name) const {
        const auto found = index_.find(name);
        if (found == index_.end())
            return -1;
        const auto& bucket = buckets_[bucketOf(name)];
        int64_t place = 0;
        for (auto it = bucket.begin(); it != found->second; ++it)
            ++place;
        return place;
    }

    /// As put, but a new name goes to `place` in its bucket (the back when
    /// the bucket is shorter), so that a removal can be taken back exactly.
    T& putAt(const std::u16string& name, T record, int64_t place) {
        return insert(name, std::move(record), place < 0 ? 0 : place);
    }

    /// Unlinks `name`; false when it is not there.
    bool remove(const std::u16string& name) {
        const auto found = index_.find(name);
        if (found == index_.end())
            return false;
        buckets_[bucketOf(name)].erase(found->second);
        index_.erase(found);
        return true;
    }

    void clear() {
        for (auto& bucket : buckets_)
            bucket.clear();
        index_.clear();
    }

    size_t size() const { return index_.size(); }
    bool empty() const { return index_.empty(); }

    /// Calls f(name, record) in table order: buckets 0 to 16, front to back.
    template <typename F> void forEach(F&& f) const {
        for (const auto& bucket : buckets_)
            for (const Entry& entry : bucket)
                f(entry.name, entry.record);
    }
    template <typename F> void forEach(F&& f) {
        for (auto& bucket : buckets_)
            for (Entry& entry : bucket)
                f(static_cast<const std::u16string&>(entry.name), entry.record);
    }

private:
    struct Entry {
        std::u16string name;
        T record;
    };

    using Iterator = typename std::list<Entry>::iterator;

    /// A place in a bucket that is always its back.
    static constexpr int64_t kBack = -1;

    /// An existing name takes `record` in its place; a new one goes to
    /// `place` in its bucket (kBack or beyond the bucket: its back).
    T& insert(const std::u16string& name, T record, int64_t place) {
        const auto found = index_.find(name);
        if (found != index_.end()) {
            found->second->record = std::move(record);
            return found->second->record;
        }
        auto& bucket = buckets_[bucketOf(name)];
        auto at = place == kBack ? bucket.end() : bucket.begin();
        for (int64_t i = 0; i < place && at != bucket.end(); ++i)
            ++at;
        const Iterator it = bucket.insert(at, Entry{name, std::move(record)});
        index_.emplace(name, it);
        return it->record;
    }

    void reindex() {
        index_.clear();
        for (auto& bucket : buckets_)
            for (auto it = bucket.begin(); it != bucket.end(); ++it)
                index_.emplace(it->name, it);
    }

    std::array<std::list<Entry>, kBuckets> buckets_;
    /// Every entry by name, so that finding a name does not walk its bucket:
    /// reading n names costs n look-ups, not n^2 / 34 comparisons.
    std::unordered_map<std::u16string, Iterator> index_;
};

} // namespace quorvale
