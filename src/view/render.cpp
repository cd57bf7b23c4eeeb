#include "view/render.h"

#include <stdexcept>

#include "view/format.h"
#include "view/logs_template.h"
#include "view/style.h"

namespace view {

std::string Render(const char* what, const char* tmpl, kainjow::mustache::data& page) {
  namespace mus = kainjow::mustache;
  page.set("house", mus::partial([] { return std::string(kHouseStyle); }));
  page.set("logSources", mus::partial([] { return std::string(kLogSourcesPartial); }));
  page.set("sourceRow", mus::partial([] { return std::string(kSourceRowPartial); }));
  mus::mustache engine{tmpl};
  // Every value a page shows passes here: what is unsafe in it is shown in
  // the terminal's form, so a bidirectional control in a name reads as
  // "\u202e" and cannot turn the name or its line around.
  engine.set_custom_escape([](const std::string& text) { return mus::html_escape(Clean(text)); });
  if (!engine.is_valid()) throw std::logic_error(std::string(what) + ": " + engine.error_message());
  std::string html = engine.render(page);
  if (!engine.is_valid()) throw std::logic_error(std::string(what) + ": " + engine.error_message());
  return html;
}

}  // namespace view
