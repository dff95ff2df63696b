// The simulator folder of a product folder.
#include "common/product_folder.h"

#include "common/text_helpers.h"

namespace rgw {

std::string SimulatorFolderOf(std::string productFolder) {
  while (!productFolder.empty() && productFolder.back() == '\\') productFolder.pop_back();
  const std::string tail = UpperCase(std::string(kProductSubfolder));
  if (productFolder.size() >= tail.size() &&
      UpperCase(productFolder.substr(productFolder.size() - tail.size())) == tail)
    productFolder.erase(productFolder.size() - tail.size());
  return productFolder;
}

}  // namespace rgw
