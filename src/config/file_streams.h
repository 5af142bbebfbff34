#pragma once

// Files as the configuration files are read and written: through standard streams over a Qt
// file, and, for writing, never at the cost of an existing file. A file is written beside its
// target and takes the target's name only once it is complete, so a failure at any point (no
// room, no permission, a write error) leaves an earlier file of that name as it was and no
// partial file behind. Used by the configuration files and by the trend's CSV export.

#include <QFileDevice>
#include <array>
#include <functional>
#include <ostream>
#include <streambuf>
#include <string>

namespace orvo::config {

// A stream over a Qt file, so that readers and writers that work on standard streams read and
// write the very file: a reader takes only the characters it needs, and each flush of a writer
// reaches the file.
class DeviceStreamBuf final : public std::streambuf {
public:
    explicit DeviceStreamBuf(QFileDevice& device);
    DeviceStreamBuf(const DeviceStreamBuf&) = delete;
    DeviceStreamBuf& operator=(const DeviceStreamBuf&) = delete;
    ~DeviceStreamBuf() override = default;

protected:
    int_type underflow() override;
    int_type overflow(int_type c) override;
    int sync() override;

private:
    bool writeOut();

    QFileDevice& device_;
    std::array<char, 4096> buffer_{};
};

struct ReplaceResult {
    bool opened = false;   // the new file could be made beside the target
    bool written = false;  // it was written whole and now has the target's name
};

// Writes fileName through write, which returns false when it could not write everything. Once
// the new file is open, and before write runs, opened is called (when given).
ReplaceResult replaceFile(const std::string& fileName,
                          const std::function<bool(std::ostream&)>& write,
                          const std::function<void()>& opened = {});

}  // namespace orvo::config
