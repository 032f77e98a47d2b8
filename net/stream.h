#pragma once
// The serialization stream of one view for one tick: the owner's handler writes the items of
// its record, the other copies read them back in the same order.
#include <cstddef>
#include <utility>

#include "net/value.h"

namespace net {

class Stream {
public:
    // A stream to write into.
    Stream() : writing_(true) {}
    // A stream that reads a received record.
    explicit Stream(const Args& items) : writing_(false), read_(&items) {}

    bool IsWriting() const { return writing_; }
    bool IsReading() const { return !writing_; }

    // Room for `n` items written, so that a record grows its buffer once.
    void Reserve(size_t n) {
        if (writing_) items_.reserve(n);
    }
    void SendNext(Value v) {
        if (writing_) items_.push_back(std::move(v));
    }
    // The next item, or null when the record is exhausted.
    const Value* PeekNext() const {
        if (writing_ || !read_ || pos_ >= read_->size()) return nullptr;
        return &(*read_)[pos_];
    }
    const Value* ReceiveNext() {
        const Value* v = PeekNext();
        if (v) ++pos_;
        return v;
    }
    // Reads the next item as a T; false (and `out` unchanged) when the record is exhausted or
    // the item has another type. The item is consumed either way.
    template <class T>
    bool ReceiveNext(T& out) {
        const Value* v = ReceiveNext();
        if (!v) return false;
        const T* p = v->As<T>();
        if (!p) return false;
        out = *p;
        return true;
    }
    size_t Count() const { return writing_ ? items_.size() : (read_ ? read_->size() : 0); }

    const Args& written() const { return items_; }
    Args TakeWritten() { return std::move(items_); }

private:
    bool writing_;
    const Args* read_ = nullptr;
    size_t pos_ = 0;
    Args items_;
};

}  // namespace net
