// A map from names (UTF-16 strings, compared exactly) to owned records,
// iterated in the order of a 17-bucket hash table. That order reaches the
// page lists and the written files.
#pragma once

#include <array>
#include <cstdint>
#include <list>
#include <string>

namespace quorvale {

template <typename T> class NameTable {
public:
    static constexpr uint32_t kBuckets = 17;

    /// h = h * 33 + u over the code units, unsigned 32-bit; bucket h mod 17.
    static uint32_t bucketOf(const std::u16string& name) {
        uint32_t h = 0;
        for (char16_t unit : name)
            h = h * 33u + static_cast<uint32_t>(unit);
        return h % kBuckets;
    }

    T* find(const std::u16string& name) {
        for (Entry& entry : buckets_[bucketOf(name)])
            if (entry.name == name)
                return &entry.record;
        return nullptr;
    }
    const T* find(const std::u16string& name) const {
        return const_cast<NameTable*>(this)->find(name);
    }

    /// A new name goes to the front of its bucket; an existing name takes the
    /// new record in its place.
    T& put(const std::u16string& name, T record) { return insert(name, std::move(record), true); }

    /// As put, but a new name goes to the back of its bucket, so that a bulk
    /// load keeps the order it reads.
    T& putBack(const std::u16string& name, T record) {
        return insert(name, std::move(record), false);
    }

    /// Unlinks `name`; false when it is not there.
    bool remove(const std::u16string& name) {
        auto& bucket = buckets_[bucketOf(name)];
        for (auto it = bucket.begin(); it != bucket.end(); ++it)
            if (it->name == name) {
                bucket.erase(it);
                return true;
            }
        return false;
    }

    void clear() {
        for (auto& bucket : buckets_)
            bucket.clear();
    }

    size_t size() const {
        size_t count = 0;
        for (const auto& bucket : buckets_)
            count += bucket.size();
        return count;
    }
    bool empty() const { return size() == 0; }

    /// Calls f(name, record) in table order: buckets 0 to 16, front to back.
    template <typename F> void forEach(F&& f) const {
        for (const auto& bucket : buckets_)
            for (const Entry& entry : bucket)
                f(entry.name, entry.record);
    }
    template <typename F> void forEach(F&& f) {
        for (auto& bucket : buckets_)
            for (Entry& entry : bucket)
                f(entry.name, entry.record);
    }

private:
    struct Entry {
        std::u16string name;
        T record;
    };

    T& insert(const std::u16string& name, T record, bool front) {
        auto& bucket = buckets_[bucketOf(name)];
        for (Entry& entry : bucket)
            if (entry.name == name) {
                entry.record = std::move(record);
                return entry.record;
            }
        auto it =
            bucket.insert(front ? bucket.begin() : bucket.end(), Entry{name, std::move(record)});
        return it->record;
    }

    std::array<std::list<Entry>, kBuckets> buckets_;
};

} // namespace quorvale
