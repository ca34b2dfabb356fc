#pragma once

#include <QDir>
#include <QTemporaryDir>

#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <string>

namespace tiklar::testing {

// A tmpfs of a few megabytes, mounted on a fresh directory and made the current
// directory for as long as the object lives, so that a disk can be filled for
// real. Mounting needs root; unavailable() says why it is not there otherwise.
// The previous current directory comes back and the mount goes away afterwards.
class SmallDisk {
public:
    explicit SmallDisk(std::size_t bytes) : previous_(QDir::currentPath()) {
        if (::geteuid() != 0) {
            unavailable_ = "mounting a small tmpfs needs root";
            return;
        }
        const std::string options = "size=" + std::to_string(bytes);
        if (!dir_.isValid() ||
            ::mount("tiklar-test", Path().c_str(), "tmpfs", 0, options.c_str()) != 0) {
            unavailable_ = std::string("cannot mount a tmpfs: ") + std::strerror(errno);
            return;
        }
        mounted_ = true;
        if (!QDir::setCurrent(dir_.path()))
            unavailable_ = "cannot enter the tmpfs";
    }
    ~SmallDisk() {
        QDir::setCurrent(previous_);
        if (mounted_ && ::umount(Path().c_str()) != 0)
            ::umount2(Path().c_str(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    // Empty when the disk is there and current.
    const std::string& unavailable() const { return unavailable_; }

    // Fills the disk with a file of zeros until exactly free bytes (whole pages)
    // are left.
    bool LeaveFree(std::size_t free) const {
        struct statvfs disk {};
        if (::statvfs(".", &disk) != 0)
            return false;
        const std::size_t available = disk.f_bavail * disk.f_frsize;
        if (available < free)
            return false;
        std::ofstream("filler", std::ios::binary) << std::string(available - free, '\0');
        return ::statvfs(".", &disk) == 0 && disk.f_bavail * disk.f_frsize == free;
    }

private:
    std::string Path() const { return dir_.path().toStdString(); }

    QString previous_;
    QTemporaryDir dir_;
    bool mounted_ = false;
    std::string unavailable_;
};

} // namespace tiklar::testing
