/*
 * Collects the bytes written to the device and hands them to the file replacement in large chunks;
 * what is left below a full chunk goes out only with a Flush of the caller's own.
 */
#include "ReplacingDevice.h"

#include <string_view>

namespace tiklar {

namespace {

constexpr qsizetype kChunkSize = 1024 * 1024;

} // namespace

qint64 ReplacingDevice::writeData(const char* data, qint64 size) {
    if (failed_)
        return -1;
    gathered_.append(data, static_cast<qsizetype>(size));
    if (gathered_.size() >= kChunkSize && !Flush())
        return -1;
    return size;
}

bool ReplacingDevice::Flush() {
    if (failed_)
        return false;
    failed_ = !file_.Write(
        std::string_view(gathered_.constData(), static_cast<std::size_t>(gathered_.size())));
    gathered_.resize(0); // keeps its capacity for the next chunk
    return !failed_;
}

} // namespace tiklar
