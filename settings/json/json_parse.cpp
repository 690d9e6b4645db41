// Parsing one JSON value from a stream into the library's tree, within a nesting limit, noting positions
// for the checker.

#include "settings/json/json_parse.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <streambuf>
#include <string>
#include <type_traits>

namespace Quorvane::Folioprint::PrintSettings::Json {

namespace {

using StreamIter = std::istreambuf_iterator<char>;

// The stream's bytes a block at a time, so that the parser takes characters from memory rather than
// through the stream buffer's calls.
class StreamBlocks {
  public:
    explicit StreamBlocks(std::streambuf* buffer) : buffer_(buffer) {}
    StreamBlocks(const StreamBlocks&) = delete;
    StreamBlocks& operator=(const StreamBlocks&) = delete;

    // The next block as [at, end); false at the end of the stream.
    bool Next(const char*& at, const char*& end) {
        const std::streamsize got =
            buffer_->sgetn(block_.data(), static_cast<std::streamsize>(block_.size()));
        if (got <= 0) {
            return false;
        }
        at = block_.data();
        end = at + got;
        return true;
    }

    // Sets the stream back over the last `unread` bytes handed out, as if they had never been read.
    void GiveBack(size_t unread) {
        if (unread != 0) {
            buffer_->pubseekoff(-static_cast<std::streamoff>(unread), std::ios::cur, std::ios::in);
        }
    }

  private:
    std::streambuf* buffer_;
    std::array<char, 4096> block_;
};

// The parser's iterator over the blocks. The parser only ever compares it with its end (a default-made
// iterator); reaching the end of a block there loads the next one.
class BlockIterator {
  public:
    BlockIterator() = default;
    explicit BlockIterator(StreamBlocks* blocks) : blocks_(blocks) {}

    char operator*() const { return *at_; }
    BlockIterator& operator++() {
        ++at_;
        return *this;
    }
    bool operator==(const BlockIterator& /*end*/) const {
        return at_ == end_ && !(blocks_ && blocks_->Next(at_, end_));
    }
    bool operator!=(const BlockIterator& end) const { return !(*this == end); }
    size_t unread() const { return static_cast<size_t>(end_ - at_); }

  private:
    StreamBlocks* blocks_ = nullptr;
    mutable const char* at_ = nullptr;
    mutable const char* end_ = nullptr;
};

// The parser's input over the blocks. When it goes, the stream is set back to just after the last
// character the parser took, so nothing after the value counts as read, whether the parse ended or threw.
class BlockInput : public picojson::input<BlockIterator> {
  public:
    explicit BlockInput(StreamBlocks* blocks)
        : picojson::input<BlockIterator>(BlockIterator(blocks), BlockIterator()), blocks_(blocks) {}
    BlockInput(const BlockInput&) = delete;
    BlockInput& operator=(const BlockInput&) = delete;
    ~BlockInput() {
        // The character under the iterator counts as taken once the parser has looked at it.
        const size_t unread = cur_.unread();
        blocks_->GiveBack(consumed_ && unread != 0 ? unread - 1 : unread);
    }

  private:
    StreamBlocks* blocks_;
};

// Follows the text as the parser passes over it: the position of the character under the iterator, and
// where the string passed over last began (a member's name, once its colon has been read).
class TextTracker {
  public:
    void Leave(char c) {
        if (in_string_) {
            if (escaped_) {
                escaped_ = false;
            } else if (c == '\\') {
                escaped_ = true;
            } else if (c == '"') {
                in_string_ = false;
            }
        } else if (c == '"') {
            in_string_ = true;
            string_start_ = here_;
        }
        ++offset_;
        if (c == '\n') {
            ++here_.line;
            here_.column = 1;
        } else if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) {
            ++here_.column;  // continuation bytes belong to the character before them
        }
    }
    void Saw(int c) { last_seen_ = c; }
    TextPosition here() const { return here_; }
    size_t offset() const { return offset_; }
    TextPosition string_start() const { return string_start_; }
    int last_seen() const { return last_seen_; }

  private:
    int last_seen_ = -1;
    TextPosition here_;
    size_t offset_ = 0;
    TextPosition string_start_;
    bool in_string_ = false;
    bool escaped_ = false;
};

// A stream iterator that tells the tracker about every character it moves past.
class TrackedIterator {
  public:
    TrackedIterator() = default;
    TrackedIterator(StreamIter it, TextTracker* tracker) : it_(it), tracker_(tracker) {}

    // The parser looks at the character under it, or finds the end, before it stops on a syntax error.
    char operator*() const {
        const char c = *it_;
        tracker_->Saw(static_cast<unsigned char>(c));
        return c;
    }
    TrackedIterator& operator++() {
        tracker_->Leave(*it_);
        ++it_;
        return *this;
    }
    bool operator==(const TrackedIterator& other) const {
        const bool same = it_ == other.it_;
        if (same && tracker_) {
            tracker_->Saw(-1);
        }
        return same;
    }
    bool operator!=(const TrackedIterator& other) const { return !(*this == other); }
    TextPosition here() const { return tracker_->here(); }
    size_t offset() const { return tracker_->offset(); }
    TextPosition string_start() const { return tracker_->string_start(); }

  private:
    StreamIter it_;
    TextTracker* tracker_ = nullptr;
};

template <typename Iter>
inline constexpr bool kTracked = std::is_same_v<Iter, TrackedIterator>;

// Notes where the value that comes next starts.
void NoteNextValue(picojson::input<TrackedIterator>& in, ValuePositions* value) {
    in.skip_ws();  // the parser skips it too; after it the next character is under the iterator
    value->at = in.cur().here();
    value->offset = in.cur().offset();
}

// Builds the tree as the library's own context does (a partial tree survives a syntax error), but counts
// objects as well as arrays towards the nesting limit, and says when the limit was what stopped it. Given
// positions, it notes them in a tree of the same shape.
class TreeBuilder {
  public:
    TreeBuilder(picojson::value* out, size_t depth_left, ParseOutcome* stopped, ValuePositions* at = nullptr,
                ParsePositions* positions = nullptr)
        : out_(out), depth_left_(depth_left), stopped_(stopped), at_(at), positions_(positions) {}
    TreeBuilder(const TreeBuilder&) = delete;
    TreeBuilder& operator=(const TreeBuilder&) = delete;

    bool set_null() {
        *out_ = picojson::value();
        return true;
    }
    bool set_bool(bool b) {
        *out_ = picojson::value(b);
        return true;
    }
    bool set_number(double f) {
        if (!std::isfinite(
                f)) {  // the library's value would throw; the item or member around it stops the parse
            *stopped_ = ParseOutcome::kOutOfRange;
            return false;
        }
        *out_ = picojson::value(f);
        return true;
    }
    template <typename Iter>
    bool parse_string(picojson::input<Iter>& in) {
        *out_ = picojson::value(picojson::string_type, false);
        return picojson::_parse_string(out_->get<std::string>(), in);
    }
    bool parse_array_start() {
        if (!Enter()) {
            return false;
        }
        *out_ = picojson::value(picojson::array_type, false);
        return true;
    }
    template <typename Iter>
    bool parse_array_item(picojson::input<Iter>& in, size_t index) {
        picojson::array& items = out_->get<picojson::array>();
        items.emplace_back();
        ValuePositions* item_at = nullptr;
        if constexpr (kTracked<Iter>) {
            item_at = &at_->children.emplace_back();
            NoteNextValue(in, item_at);
            positions_->last_value = item_at->at;
        }
        TreeBuilder child(&items.back(), depth_left_, stopped_, item_at, positions_);
        const bool parsed = picojson::_parse(child, in) && *stopped_ != ParseOutcome::kOutOfRange;
        if (!parsed && positions_) {
            positions_->stop_path.insert(positions_->stop_path.begin(), "[" + std::to_string(index) + "]");
        }
        return parsed;
    }
    bool parse_array_stop(size_t) { return true; }
    bool parse_object_start() {
        if (!Enter()) {
            return false;
        }
        *out_ = picojson::value(picojson::object_type, false);
        return true;
    }
    template <typename Iter>
    bool parse_object_item(picojson::input<Iter>& in, const std::string& key) {
        picojson::object& members = out_->get<picojson::object>();
        ValuePositions* member_at = nullptr;
        if constexpr (kTracked<Iter>) {
            member_at = NoteMember(key, in.cur().string_start());
            NoteNextValue(in, member_at);
            positions_->last_value = member_at->at;
        }
        // Documents list their members in order, so the new one normally goes last; a repeated name still
        // gives the member already there, as members[key] would.
        TreeBuilder child(&members.try_emplace(members.end(), key)->second, depth_left_, stopped_, member_at,
                          positions_);
        const bool parsed = picojson::_parse(child, in) && *stopped_ != ParseOutcome::kOutOfRange;
        if (!parsed && positions_) {
            positions_->stop_path.insert(positions_->stop_path.begin(), key);
        }
        return parsed;
    }
    bool parse_object_stop() { return true; }

  private:
    bool Enter() {
        if (depth_left_ == 0) {
            *stopped_ = ParseOutcome::kTooDeep;
            return false;
        }
        --depth_left_;
        return true;
    }

    // A name given again replaces the member, as it does in the tree.
    ValuePositions* NoteMember(const std::string& key, TextPosition name_at) {
        std::vector<ValuePositions>& members = at_->children;
        const auto earlier = std::find_if(members.begin(), members.end(),
                                          [&](const ValuePositions& m) { return m.name == key; });
        if (earlier != members.end()) {
            positions_->repeated.push_back({key, name_at, earlier->name_at});
            members.erase(earlier);
        }
        ValuePositions& member = members.emplace_back();
        member.name = key;
        member.name_at = name_at;
        return &member;
    }

    picojson::value* out_;
    size_t depth_left_;
    ParseOutcome* stopped_;  // kPartial, or what refused the document
    ValuePositions* at_;
    ParsePositions* positions_;
};

}  // namespace

const ValuePositions* ValuePositions::Member(std::string_view member) const {
    const auto found = std::find_if(children.rbegin(), children.rend(),
                                    [&](const ValuePositions& child) { return child.name == member; });
    return found == children.rend() ? nullptr : &*found;
}

ParseOutcome ParseTree(std::istream& in, picojson::value* tree) {
    ParseOutcome stopped = ParseOutcome::kPartial;
    TreeBuilder builder(tree, kMaxNesting, &stopped);
    StreamBlocks blocks(in.rdbuf());
    BlockInput input(&blocks);
    const bool complete = picojson::_parse(builder, input);
    return complete && stopped != ParseOutcome::kOutOfRange ? ParseOutcome::kComplete : stopped;
}

ParseOutcome ParseTree(std::istream& in, picojson::value* tree, ParsePositions* positions) {
    *positions = ParsePositions{};
    ParseOutcome stopped = ParseOutcome::kPartial;
    TextTracker tracker;
    picojson::input<TrackedIterator> input(TrackedIterator(StreamIter(in.rdbuf()), &tracker),
                                           TrackedIterator());
    NoteNextValue(input, &positions->root);
    positions->last_value = positions->root.at;
    TreeBuilder builder(tree, kMaxNesting, &stopped, &positions->root, positions);
    const bool complete = picojson::_parse(builder, input) && stopped != ParseOutcome::kOutOfRange;
    if (!complete) {
        if (stopped != ParseOutcome::kOutOfRange) {
            positions->stop = tracker.here();
            positions->stop_char = tracker.last_seen();
        }
        return stopped;
    }
    input.skip_ws();
    if (input.getc() != -1) {
        positions->trailing = true;
        positions->trailing_at = tracker.here();
    }
    return ParseOutcome::kComplete;
}

}  // namespace Quorvane::Folioprint::PrintSettings::Json
