// A template set of velmira-issue: a folder whose templates.ini names the
// format version of its templates ("format = N"; comments start with #).
// The edition's pages and the shelf's each have one.
#pragma once

#include <filesystem>
#include <kainjow/mustache.hpp>
#include <string>

namespace velmira::tools {

inline constexpr const char* kTemplatesIni = "templates.ini";

// True when folder's templates.ini names format; else false with an error
// naming the file: missing, without a format line, or of another format.
bool CheckTemplateSet(const std::filesystem::path& folder, int format, std::string& error);

// The error of a template at path that names a field its page lacks.
std::string NoFieldError(const std::string& path, const std::string& field);

// The fields a template asks for, looked up as mustache does; the first one
// its page does not have is noted, so that a misspelt field is an error and
// not an empty string.
class CheckedFields : public kainjow::mustache::context<std::string> {
 public:
  explicit CheckedFields(const kainjow::mustache::data* data)
      : kainjow::mustache::context<std::string>(data) {}
  const kainjow::mustache::data* get(const std::string& name) const override {
    const kainjow::mustache::data* found = kainjow::mustache::context<std::string>::get(name);
    if (!found && unknown_.empty()) unknown_ = name;
    return found;
  }
  const kainjow::mustache::data* get_partial(const std::string& name) const override {
    if (unknown_.empty()) unknown_ = "> " + name;
    return nullptr;
  }
  // "" when every field was found.
  const std::string& Unknown() const { return unknown_; }

 private:
  mutable std::string unknown_;
};

}  // namespace velmira::tools
