#pragma once

#include <string>
#include <string_view>

// Upper-cases the texts screens show in capitals (theme names, language names, category
// labels). Server texts are Dutch, English or German: ASCII, Latin-1 and Latin Extended-A
// letters change case; every other character, and bytes that are not UTF-8, stay as sent.
class TextCase {
public:
    static std::string ToUpper(std::string_view utf8);
};
