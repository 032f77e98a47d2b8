#pragma once
// A queue of items kept in the order they are due, then in the order they were put in. The
// in-process network holds its packets on the way in these.
#include <cstdint>
#include <deque>
#include <iterator>
#include <utility>

namespace net {

template <class T>
class DueQueue {
public:
    // The due time and a number that grows with every item put in (so that keys never tie).
    using Key = std::pair<double, std::uint64_t>;
    using Entry = std::pair<Key, T>;

    // Nearly every item is due after those already waiting (each channel has a fixed delay),
    // so its place is found by a short walk from the back, with no node allocated per item as
    // a tree map would.
    void emplace(Key key, T item) {
        auto at = items_.end();
        while (at != items_.begin() && key < std::prev(at)->first)
            --at;
        items_.emplace(at, key, std::move(item));
    }
    bool empty() const { return items_.empty(); }
    size_t size() const { return items_.size(); }
    // The item due first, and the one due last.
    Entry& front() { return items_.front(); }
    const Entry& back() const { return items_.back(); }
    void pop_front() { items_.pop_front(); }
    void clear() { items_.clear(); }
    template <class Pred>
    void erase_if(Pred pred) {
        std::erase_if(items_, pred);
    }

private:
    std::deque<Entry> items_;
};

}  // namespace net
