// Two line passes over XML text, used on FSX's add-on launch list before it is parsed and
// after it is rewritten: one puts every tag on a line of its own, the other re-indents by
// nesting depth and turns stray text after the document's end into comments. A UTF-8
// byte-order mark at the start of the first line is part of no line: it stays at the start of
// the first output line, and the lines are split and indented as if it were not there.
#pragma once

#include "common/text_lines.h"

namespace rgw {

// Re-indents each line by its nesting depth with tabs. Lines after "</SimBase.Document>" that
// are neither comments nor declarations are wrapped into "<!--" ... "-->"; a "--" inside them
// is broken up so that it cannot end the comment early. True unless the pass fails.
bool IndentXmlLines(const LineList& input, LineList& output);

// Splits the text so that each tag, comment or processing instruction starts a line of its
// own; an element with its text and closing tag stays together on one line. Empty lines
// before the first non-empty one are kept, later ones dropped. True unless the pass fails.
bool SplitXmlTags(const LineList& input, LineList& output);

// The text made safe to stand inside an XML comment: no "--" and no "-" at its end.
std::string CommentSafe(std::string text);

}  // namespace rgw
