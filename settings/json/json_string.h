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

// Puts one byte of a string's UTF-8 text, escaped where `escapes` says, through `put` (called with each
// char). Bytes of non-ASCII characters go through unchanged.
template <typename Put>
inline void PutEscaped(char c, Escapes escapes, Put&& put) {
    const auto byte = static_cast<unsigned char>(c);
    const bool library = escapes == Escapes::kLibrary;
    if (byte >= 0x20 && c != '"' && c != '\\' && !(library && (c == '/' || byte == 0x7F))) [[likely]] {
        put(c);
        return;
    }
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
    put('\\');
    if (short_form != 0) {
        put(short_form);
        return;
    }
    static constexpr char kHex[] = "0123456789abcdef";
    put('u');
    put('0');
    put('0');
    put(kHex[byte >> 4]);
    put(kHex[byte & 0xF]);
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
