// A page from its template: the template engine with the house style
// (view/style.h) as the partial "house", and the log sources' section
// (view/logs_template.h) as "logSources". Every value is escaped for HTML,
// what is unsafe in it first shown as the terminal shows it (Clean). A
// template that does not parse or render is a fault of this program:
// std::logic_error, with WHAT first.
#pragma once

#include <string>

#include <kainjow/mustache.hpp>

namespace view {

std::string Render(const char* what, const char* tmpl, kainjow::mustache::data& page);

}  // namespace view
