/*
 * Handle tables: a handle is a slot number (low 16 bits), the slot's generation (bits 16 to 27)
 * and the kind of object (bits 28 to 31). A closed handle, a handle whose slot was given out again,
 * or a handle of another kind finds nothing, so a stale handle answers an error and never reaches
 * freed memory.
 */
#ifndef TLVDB32_HANDLES_H
#define TLVDB32_HANDLES_H

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

namespace tdb {

enum HandleKind : uint32_t { kSessionKind = 1, kFileKind = 2, kSetKind = 3 };

template <class T>
class HandleTable {
public:
    explicit HandleTable(HandleKind kind) : kind_(kind) {}

    /* The new object's handle, 0 when every slot is taken. */
    uint32_t Add(std::unique_ptr<T> object, uint32_t owner) {
        size_t slot = firstFree_;
        while (slot < entries_.size() && entries_[slot].object) ++slot;
        if (slot > kMaxSlot) return 0;
        firstFree_ = slot + 1;
        if (slot >= entries_.size()) entries_.resize(slot + 1);
        Entry &entry = entries_[slot];
        entry.generation = entry.generation % kMaxGeneration + 1;
        entry.object = std::move(object);
        entry.owner = owner;
        return (uint32_t(kind_) << 28) | (entry.generation << 16) | uint32_t(slot);
    }

    T *Find(uint32_t handle) const {
        const Entry *entry = EntryOf(handle);
        return entry ? entry->object.get() : nullptr;
    }

    std::unique_ptr<T> Remove(uint32_t handle) {
        Entry *entry = const_cast<Entry *>(EntryOf(handle));
        if (!entry) return nullptr;
        firstFree_ = std::min(firstFree_, size_t(handle & 0xFFFFu));
        return std::move(entry->object);
    }

    /* For a handle that was closed and whose slot has not been given out again: the owner given
     * to Add (the session, for files and sets); 0 otherwise. */
    uint32_t FormerOwner(uint32_t handle) const {
        const size_t slot = handle & 0xFFFFu;
        if ((handle >> 28) != kind_ || slot == 0 || slot >= entries_.size()) return 0;
        const Entry &entry = entries_[slot];
        return (!entry.object && entry.generation == ((handle >> 16) & 0xFFFu)) ? entry.owner : 0;
    }

    template <class F>
    void ForEach(F f) const {
        for (const Entry &entry : entries_)
            if (entry.object) f(*entry.object);
    }

private:
    static constexpr size_t kMaxSlot = 0xFFFF;
    static constexpr uint32_t kMaxGeneration = 0xFFF;

    struct Entry {
        uint32_t generation = 0;
        uint32_t owner = 0;
        std::unique_ptr<T> object;
    };

    const Entry *EntryOf(uint32_t handle) const {
        const size_t slot = handle & 0xFFFFu;
        if ((handle >> 28) != kind_ || slot == 0 || slot >= entries_.size()) return nullptr;
        const Entry &entry = entries_[slot];
        if (!entry.object || entry.generation != ((handle >> 16) & 0xFFFu)) return nullptr;
        return &entry;
    }

    HandleKind kind_;
    std::vector<Entry> entries_;
    size_t firstFree_ = 1;  /* every slot below it is taken */
};

}  // namespace tdb

#endif
