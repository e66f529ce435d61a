/*
 * Answers the draw command through references to the caller's options and message sink, which must
 * outlive this object; only the wait flag is its own state.
 */
#include "cli/CommandLineHost.h"

namespace tracelon {

CommandLineHost::CommandLineHost(const FieldOptions& fields, MessageSink& messages)
    : fields_(fields), messages_(messages) {}

std::string CommandLineHost::FieldText(Field field) const { return fields_.Text(field); }

void CommandLineHost::ShowWait() { waitShown_ = true; }

void CommandLineHost::CloseWait() { waitShown_ = false; }

MessageSink& CommandLineHost::Messages() { return messages_; }

bool CommandLineHost::WaitShown() const { return waitShown_; }

}  // namespace tracelon
