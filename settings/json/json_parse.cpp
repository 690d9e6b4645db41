#include "settings/json/json_parse.h"

#include <iterator>
#include <string>

namespace Quorvane::Folioprint::PrintSettings::Json {

namespace {

// Builds the tree as the library's own context does (a partial tree survives a syntax error), but counts
// objects as well as arrays towards the nesting limit, and says when the limit was what stopped it.
class TreeBuilder {
  public:
    TreeBuilder(picojson::value* out, size_t depth_left, bool* too_deep)
        : out_(out), depth_left_(depth_left), too_deep_(too_deep) {}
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
    bool parse_array_item(picojson::input<Iter>& in, size_t) {
        picojson::array& items = out_->get<picojson::array>();
        items.emplace_back();
        TreeBuilder child(&items.back(), depth_left_, too_deep_);
        return picojson::_parse(child, in);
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
        // Documents list their members in order, so the new one normally goes last; a repeated name still
        // gives the member already there, as members[key] would.
        TreeBuilder child(&members.try_emplace(members.end(), key)->second, depth_left_, too_deep_);
        return picojson::_parse(child, in);
    }
    bool parse_object_stop() { return true; }

  private:
    bool Enter() {
        if (depth_left_ == 0) {
            *too_deep_ = true;
            return false;
        }
        --depth_left_;
        return true;
    }

    picojson::value* out_;
    size_t depth_left_;
    bool* too_deep_;
};

}  // namespace

ParseOutcome ParseTree(std::istream& in, picojson::value* tree) {
    bool too_deep = false;
    TreeBuilder builder(tree, kMaxNesting, &too_deep);
    using Iter = std::istreambuf_iterator<char>;
    picojson::input<Iter> input(Iter(in.rdbuf()), Iter());
    const bool complete = picojson::_parse(builder, input);
    if (too_deep) {
        return ParseOutcome::kTooDeep;
    }
    return complete ? ParseOutcome::kComplete : ParseOutcome::kPartial;
}

}  // namespace Quorvane::Folioprint::PrintSettings::Json
