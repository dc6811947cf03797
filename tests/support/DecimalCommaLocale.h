// A decimal-comma locale for the tests that show numbers are written and read in the C locale
// whatever the user's locale is.
#pragma once

#include <clocale>
#include <string>

// Switches the process to a decimal-comma locale for one scope and back afterwards; Active() is
// false when none is installed (the test then skips).
class DecimalCommaLocale
{
public:
    DecimalCommaLocale()
    {
        const char* previous = std::setlocale(LC_ALL, nullptr);
        m_previous = previous ? previous : "C";
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE"})
            if (std::setlocale(LC_ALL, name)) {
                m_active = true;
                break;
            }
    }
    ~DecimalCommaLocale() { std::setlocale(LC_ALL, m_previous.c_str()); }
    DecimalCommaLocale(const DecimalCommaLocale&) = delete;
    DecimalCommaLocale& operator=(const DecimalCommaLocale&) = delete;
    bool Active() const { return m_active; }

private:
    std::string m_previous;
    bool m_active = false;
};
