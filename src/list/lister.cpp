#include "list/lister.h"

#include "list/folder_walk.h"
#include "list/list_messages.h"
#include "list/listing_lines.h"
#include "list/listing_output.h"

namespace morvantic::list {

int runLister(const ListOptions& options, int outputDescriptor, int messageDescriptor) {
  ListingOutput out(outputDescriptor);
  ListMessages messages(messageDescriptor);
  ListingTotals totals;
  for (const std::string& folder : options.folders) {
    listFolderTree(folder, options.recursive, out, messages, totals);
    if (out.failed()) break;
  }
  out.write(totalHeadingLine());
  out.write(countLine(totals.files, totals.bytes));
  out.flush();
  if (out.failed()) {
    messages.warn("cannot write the listing to", "standard output", out.error());
    return kPartlyListed;
  }
  return messages.anyGiven() ? kPartlyListed : kListed;
}

}  // namespace morvantic::list
