#pragma once

#include <string>
#include <vector>

/// A program and its arguments as the exec calls take them: argv[0] is the program's path,
/// and the list ends with a null pointer. The pointers live as long as this object.
class ExecArguments final
{
public:
    ExecArguments(const std::string& program, const std::vector<std::string>& arguments) : m_storage{program}
    {
        m_storage.insert(m_storage.end(), arguments.begin(), arguments.end());
        m_pointers.reserve(m_storage.size() + 1);
        for (std::string& item : m_storage)
            m_pointers.push_back(item.data());
        m_pointers.push_back(nullptr);
    }
    ExecArguments(const ExecArguments&) = delete;
    ExecArguments& operator=(const ExecArguments&) = delete;

    const char* program() const { return m_pointers.front(); }
    char* const* argv() const { return m_pointers.data(); }

private:
    std::vector<std::string> m_storage;
    std::vector<char*> m_pointers;
};
