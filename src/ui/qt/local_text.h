// Converts between the program's single-byte texts (paths, log lines and
// messages in the user's code page) and Qt's strings.
#pragma once

#include <QString>

#include <string>

namespace vk0::ui {

inline QString ToQString(const std::string& bytes) {
  return QString::fromLocal8Bit(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

inline std::string FromQString(const QString& text) { return text.toLocal8Bit().toStdString(); }

} // namespace vk0::ui
