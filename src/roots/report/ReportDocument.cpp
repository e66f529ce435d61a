/*
 * Builds a report by appending blocks in reading order, each with its kind and the one member that
 * kind uses, the rest left empty; the page and HTML writers choose the member to read by that
 * kind.
 */
#include "roots/report/ReportDocument.h"

#include <utility>

namespace tracelon {

void ReportDocument::AddTitle(std::string text) {
  blocks_.push_back({Kind::Title, std::move(text), {}, {}});
}

void ReportDocument::AddHeading(std::string text) {
  blocks_.push_back({Kind::Heading, std::move(text), {}, {}});
}

void ReportDocument::AddSubheading(std::string text) {
  blocks_.push_back({Kind::Subheading, std::move(text), {}, {}});
}

void ReportDocument::AddText(std::string text) {
  blocks_.push_back({Kind::Text, std::move(text), {}, {}});
}

void ReportDocument::AddTable(ReportTable table) {
  blocks_.push_back({Kind::Table, {}, std::move(table), {}});
}

void ReportDocument::AddPicture(ReportPicture picture) {
  blocks_.push_back({Kind::Picture, {}, {}, std::move(picture)});
}

// Moves the blocks out of its own by-value copy of `other`; the name of `other` is dropped.
void ReportDocument::Append(ReportDocument other) {
  for (Block& block : other.blocks_) blocks_.push_back(std::move(block));
}

}  // namespace tracelon
