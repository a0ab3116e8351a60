#include "afx/handed_over.h"

#include "afx/port.h"

BOOL AfxHandToOpenProgram(const std::vector<std::string>& files) {
    return port::hand_to_open_program(files) ? TRUE : FALSE;
}

std::string packed_handed_over(const std::vector<std::string>& files) {
    std::string bytes;
    for (const std::string& file : files) {
        bytes += file;
        bytes += '\0';
    }
    return bytes;
}

std::vector<std::string> unpacked_handed_over(const COPYDATASTRUCT& data) {
    std::vector<std::string> files;
    if (!data.lpData) {
        return files;
    }
    const std::string bytes(static_cast<const char*>(data.lpData), data.cbData);
    for (std::size_t pos = 0; pos < bytes.size();) {
        std::size_t end = bytes.find('\0', pos);
        if (end == std::string::npos) {
            end = bytes.size();
        }
        files.push_back(bytes.substr(pos, end - pos));
        pos = end + 1;
    }
    return files;
}
