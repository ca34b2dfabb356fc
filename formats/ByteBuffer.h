#pragma once

#include <cstddef>
#include <cstring>
#include <memory>
#include <string_view>

namespace tiklar {

// Bytes gathered for a file and written out in large chunks. Unlike a string,
// room made at its end is not filled first: the encoder writes over it at once
// and what it leaves unused is cut off again, so a chunk costs one pass over
// its bytes.
class ByteBuffer {
public:
    ByteBuffer() = default;
    ByteBuffer(const ByteBuffer&) = delete;
    ByteBuffer& operator=(const ByteBuffer&) = delete;

    void Reserve(std::size_t capacity) {
        if (capacity > capacity_)
            Grow(capacity);
    }
    // size bytes at the end, their content undefined until written.
    char* Extend(std::size_t size) {
        if (size > capacity_ - size_)
            Grow(size_ + size > 2 * capacity_ ? size_ + size : 2 * capacity_);
        char* room = bytes_.get() + size_;
        size_ += size;
        return room;
    }
    // Keeps the bytes before end, a point inside the buffer.
    void CutAt(const char* end) { size_ = static_cast<std::size_t>(end - bytes_.get()); }
    void Append(std::string_view bytes) {
        if (!bytes.empty())
            std::memcpy(Extend(bytes.size()), bytes.data(), bytes.size());
    }
    // Keeps the capacity for the next chunk.
    void Clear() { size_ = 0; }

    std::size_t size() const { return size_; }
    std::string_view View() const { return {bytes_.get(), size_}; }

private:
    void Grow(std::size_t capacity) {
        std::unique_ptr<char[]> bigger(new char[capacity]);
        if (size_ > 0)
            std::memcpy(bigger.get(), bytes_.get(), size_);
        bytes_ = std::move(bigger);
        capacity_ = capacity;
    }

    std::unique_ptr<char[]> bytes_;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

} // namespace tiklar
