/*
 * Reads an INI file into an ordered list of sections, each holding an ordered list of key/value
 * pairs, and writes it back in that order. Every lookup is a linear, case-insensitive scan through
 * find and sameName. setValue appends any missing section or key, so the order of first appearance
 * is kept across a load and save. save rewrites the whole file by way of a temporary file and a
 * rename. readIni and writeIni reload Options.ini from the working directory on every call.
 */
#include "app/Ini.h"

#include "app/Paths.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace azotrix::app {
namespace {

bool sameName(const std::string& a, const std::string& b)
{
    // Case folding uses std::tolower, which follows the process C locale; the cast to unsigned
    // char keeps bytes above 127 from reaching it as negative values.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

std::string trim(const std::string& s)
{
    // The three UTF-8 byte-order-mark bytes are stripped from the start one by one, in any order,
    // so a file saved with a BOM still parses its first line; they are not stripped from the end.
    const auto begin = s.find_first_not_of(" \t\r\n\xEF\xBB\xBF");
    if (begin == std::string::npos)
        return {};
    const auto end = s.find_last_not_of(" \t\r\n");
    return s.substr(begin, end - begin + 1);
}

} // namespace

IniFile::IniFile(std::string path) : m_path(std::move(path))
{
    std::ifstream in(m_path);
    std::string line;
    Section* current = nullptr;
    while (std::getline(in, line)) {
        line = trim(line);
        // Comment lines are recognised after trimming, so " ; note" is also skipped.
        if (line.empty() || line[0] == ';')
            continue;
        if (line.front() == '[' && line.back() == ']') {
            const std::string name = line.substr(1, line.size() - 2);
            // A repeated section header, in any letter case, merges into the earlier section and
            // keeps its spelling.
            current = find(name);
            if (!current) {
                m_sections.push_back({name, {}});
                // The pointer is taken after push_back because the push can move the existing
                // sections in memory.
                current = &m_sections.back();
            }
            continue;
        }
        const auto eq = line.find('=');
        // Key lines that come before any section header, and lines without '=', are dropped.
        if (eq == std::string::npos || !current)
            continue;
        const std::string key = trim(line.substr(0, eq));
        // The value keeps any spaces after '='; for example, "Width = 80" gives the key "Width"
        // and the value " 80".
        const std::string value = line.substr(eq + 1);
        auto it = std::find_if(current->entries.begin(), current->entries.end(),
                               [&](const auto& e) { return sameName(e.first, key); });
        // A key repeated within a section keeps its first spelling and position but takes the last
        // value.
        if (it == current->entries.end())
            current->entries.emplace_back(key, value);
        else
            it->second = value;
    }
}

IniFile::Section* IniFile::find(const std::string& section)
{
    for (auto& s : m_sections)
        if (sameName(s.name, section))
            return &s;
    return nullptr;
}

const IniFile::Section* IniFile::find(const std::string& section) const
{
    for (const auto& s : m_sections)
        if (sameName(s.name, section))
            return &s;
    return nullptr;
}

std::string IniFile::value(const std::string& section, const std::string& key) const
{
    if (const Section* s = find(section))
        for (const auto& e : s->entries)
            if (sameName(e.first, key))
                return e.second;
    // An empty return cannot tell a missing key from an empty value; has makes that distinction.
    return {};
}

bool IniFile::has(const std::string& section, const std::string& key) const
{
    if (const Section* s = find(section))
        for (const auto& e : s->entries)
            if (sameName(e.first, key))
                return true;
    return false;
}

void IniFile::setValue(const std::string& section, const std::string& key, const std::string& value)
{
    Section* s = find(section);
    if (!s) {
        m_sections.push_back({section, {}});
        s = &m_sections.back();
    }
    for (auto& e : s->entries)
        if (sameName(e.first, key)) {
            e.second = value;
            return;
        }
    s->entries.emplace_back(key, value);
}

void IniFile::removeSection(const std::string& section)
{
    m_sections.erase(std::remove_if(m_sections.begin(), m_sections.end(),
                                    [&](const Section& s) { return sameName(s.name, section); }),
                     m_sections.end());
}

std::vector<std::pair<std::string, std::string>> IniFile::entries(const std::string& section) const
{
    if (const Section* s = find(section))
        return s->entries;
    return {};
}

bool IniFile::save() const
{
    std::ostringstream out;
    for (const auto& s : m_sections) {
        // Comments, blank lines and keys before the first section are not written back, and every
        // section is followed by a blank line.
        out << '[' << s.name << "]\n";
        for (const auto& e : s.entries)
            out << e.first << '=' << e.second << '\n';
        out << '\n';
    }
    // A failure while writing leaves the existing file unchanged, because the file is replaced
    // only by the rename.
    const std::string temp = m_path + ".tmp";
    {
        std::ofstream file(temp, std::ios::binary | std::ios::trunc);
        if (!file)
            return false;
        file << out.str();
        if (!file.flush())
            return false;
    }
    std::error_code error;
    std::filesystem::rename(temp, m_path, error);
    return !error;
}

std::string workingDirIniPath()
{
    std::error_code error;
    auto cwd = std::filesystem::current_path(error);
    // If the current directory cannot be read, the relative path "./Options.ini" is returned.
    return (error ? std::string(".") : cwd.string()) + "/Options.ini";
}

std::string executableDirIniPath() { return executableDir() + "Options.ini"; }

std::string readIni(const std::string& section, const std::string& key)
{
    return IniFile(workingDirIniPath()).value(section, key);
}

bool writeIni(const std::string& section, const std::string& key, const std::string& value)
{
    IniFile ini(workingDirIniPath());
    ini.setValue(section, key, value);
    return ini.save();
}

} // namespace azotrix::app
