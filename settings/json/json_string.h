#pragma once

// How the bytes of a JSON string are written: the one statement of which bytes are escaped, and how.

#include <string>
#include <string_view>

namespace Quorvane::Folioprint::PrintSettings::Json {

enum class Escapes {
    // As the JSON library writes strings, and so every settings document: besides what JSON requires, '/' as
    // \/, DEL as \u007f, backspace and form feed as \b and \f.
    kLibrary,
    // Only what JSON requires: '"' and '\\', line feed, carriage return and tab as \n, \r and \t, the other
    // bytes below 0x20 as \u00xx. For text people read, such as paths.
    kRequired,
};

// Whether `escapes` writes the byte `c` of a string's UTF-8 text as an escape sequence. Bytes of non-ASCII
// characters never are.
constexpr bool NeedsEscape(char c, Escapes escapes) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || c == '"' || c == '\\' ||
           (escapes == Escapes::kLibrary && (c == '/' || byte == 0x7F));
}

// The escape sequence of a byte for which NeedsEscape holds, made in `buffer`.
inline std::string_view EscapeSequence(char c, Escapes escapes, char (&buffer)[6]) {
    const auto byte = static_cast<unsigned char>(c);
    const bool library = escapes == Escapes::kLibrary;
    char short_form = 0;
    switch (c) {
        case '"':
        case '\\':
        case '/':
            short_form = c;
            break;
        case '\n':
            short_form = 'n';
            break;
        case '\r':
            short_form = 'r';
            break;
        case '\t':
            short_form = 't';
            break;
        case '\b':
            short_form = library ? 'b' : 0;
            break;
        case '\f':
            short_form = library ? 'f' : 0;
            break;
        default:
            break;
    }
    buffer[0] = '\\';
    if (short_form != 0) {
        buffer[1] = short_form;
        return std::string_view(buffer, 2);
    }
    static constexpr char kHex[] = "0123456789abcdef";
    buffer[1] = 'u';
    buffer[2] = '0';
    buffer[3] = '0';
    buffer[4] = kHex[byte >> 4];
    buffer[5] = kHex[byte & 0xF];
    return std::string_view(buffer, 6);
}

// Puts one byte of a string's UTF-8 text, escaped where `escapes` says, through `put` (called with each
// char).
template <typename Put>
inline void PutEscaped(char c, Escapes escapes, Put&& put) {
    if (!NeedsEscape(c, escapes)) [[likely]] {
        put(c);
        return;
    }
    char buffer[6];
    for (const char escaped : EscapeSequence(c, escapes, buffer)) {
        put(escaped);
    }
}

// The text in double quotes, escaped.
inline std::string Quoted(std::string_view utf8, Escapes escapes = Escapes::kLibrary) {
    std::string quoted;
    quoted.reserve(utf8.size() + 2);
    const auto put = [&](char c) { quoted.push_back(c); };
    quoted.push_back('"');
    for (const char c : utf8) {
        PutEscaped(c, escapes, put);
    }
    quoted.push_back('"');
    return quoted;
}

}  // namespace Quorvane::Folioprint::PrintSettings::Json
