#include "view/render.h"

#include <stdexcept>

#include "view/style.h"

namespace view {

std::string Render(const char* what, const char* tmpl, kainjow::mustache::data& page) {
  namespace mus = kainjow::mustache;
  page.set("house", mus::partial([] { return std::string(kHouseStyle); }));
  mus::mustache engine{tmpl};
  if (!engine.is_valid()) throw std::logic_error(std::string(what) + ": " + engine.error_message());
  std::string html = engine.render(page);
  if (!engine.is_valid()) throw std::logic_error(std::string(what) + ": " + engine.error_message());
  return html;
}

}  // namespace view
