#pragma once

#include <string>
#include <utility>
#include <vector>

namespace azotrix::app {

// An INI file held in memory. Section and key names are matched without regard to letter case;
// a written key keeps the spelling it was first written with. Values are kept as text.
class IniFile {
public:
    // Loads `path`; a missing or unreadable file gives an empty document.
    explicit IniFile(std::string path);

    // The value, or "" when the section or key is missing.
    std::string value(const std::string& section, const std::string& key) const;
    bool has(const std::string& section, const std::string& key) const;
    void setValue(const std::string& section, const std::string& key, const std::string& value);
    void removeSection(const std::string& section);
    std::vector<std::pair<std::string, std::string>> entries(const std::string& section) const;

    // Writes the whole document back; returns false when the file cannot be written.
    [[nodiscard]] bool save() const;
    const std::string& path() const { return m_path; }

private:
    struct Section {
        std::string name;
        std::vector<std::pair<std::string, std::string>> entries;
    };
    Section* find(const std::string& section);
    const Section* find(const std::string& section) const;

    std::string m_path;
    std::vector<Section> m_sections;
};

// "Options.ini" in the current working directory: panel sizes and other small settings.
std::string workingDirIniPath();
// "Options.ini" beside the executable: grid layouts.
std::string executableDirIniPath();

// Read and write one value of Options.ini in the working directory. readIni gives "" for a missing
// file, section or key. writeIni creates file, section and key as needed; false when not writable.
std::string readIni(const std::string& section, const std::string& key);
bool writeIni(const std::string& section, const std::string& key, const std::string& value);

} // namespace azotrix::app
