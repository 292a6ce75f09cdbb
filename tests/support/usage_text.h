// The usage text that lumigraf must print, for the tests.
#pragma once

#include <string>

// The whole usage text for the given program name.
std::string expected_usage_text(const std::string &name);

// The build values read back from a version text.
struct VersionText {
    std::string user;  // who built the program
    std::string date;  // "Mmm dd yyyy", the day padded with a space
    std::string host;  // the machine it was built on
};

// The build values of a version text, or false when the text does not have
// the form of one (including a build date not of the form "Mmm dd yyyy").
bool parse_version_text(const std::string &text, VersionText *values);
