/*
 * Adapts a Qt file device to standard streams so the pure reader and writer work on real files,
 * and replaces a file only after a complete write. DeviceStreamBuf uses one buffer for both its
 * get and put areas, so each instance here serves one direction. replaceFile writes through a
 * QSaveFile, which holds the new contents apart until commit puts them under the name.
 */
#include "config/file_streams.h"

#include <QSaveFile>

namespace orvo::config {

DeviceStreamBuf::DeviceStreamBuf(QFileDevice& device) : device_(device) {
    setp(buffer_.data(), buffer_.data() + buffer_.size());
}

DeviceStreamBuf::int_type DeviceStreamBuf::underflow() {
    const qint64 n = device_.read(buffer_.data(), static_cast<qint64>(buffer_.size()));
    if (n <= 0) {
        return traits_type::eof();
    }
    // The get area spans only the n bytes read, not the whole buffer.
    setg(buffer_.data(), buffer_.data(), buffer_.data() + n);
    return traits_type::to_int_type(buffer_[0]);
}

DeviceStreamBuf::int_type DeviceStreamBuf::overflow(int_type c) {
    if (!writeOut()) {
        return traits_type::eof();
    }
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
        *pptr() = traits_type::to_char_type(c);
        pbump(1);
    }
    return traits_type::not_eof(c);
}

int DeviceStreamBuf::sync() {
    return writeOut() && device_.flush() ? 0 : -1;
}

bool DeviceStreamBuf::writeOut() {
    const qint64 n = pptr() - pbase();
    // On a short write the put area is not reset, so the pending bytes stay and the call fails.
    if (n > 0 && device_.write(pbase(), n) != n) {
        return false;
    }
    setp(buffer_.data(), buffer_.data() + buffer_.size());
    return true;
}

ReplaceResult replaceFile(const std::string& fileName,
                          const std::function<bool(std::ostream&)>& write,
                          const std::function<void()>& opened) {
    ReplaceResult result;
    QSaveFile file(QString::fromStdString(fileName));
    if (!file.open(QIODevice::WriteOnly)) {
        return result;
    }
    result.opened = true;
    if (opened) {
        opened();
    }
    DeviceStreamBuf buffer(file);
    std::ostream out(&buffer);
    // What the writer left in the buffer must reach the file before it takes the name.
    const bool complete = write(out) && out.flush().good();
    if (complete && file.commit()) {
        result.written = true;
    } else {
        // The new file is dropped unfinished; an earlier file of that name is untouched.
        file.cancelWriting();
    }
    return result;
}

}  // namespace orvo::config
