#pragma once
// The chat's lines as rich text for the log label: the player's line that travels to the room,
// the local join, leave, arrival and refusal notices, and what a received line is turned back
// into before it is shown.
//
// Names and typed text are wrapped in no-parse regions with every "</noparse>" in them made
// harmless first, so neither can end its region early and act as markup.
#include <cstddef>
#include <string>
#include <string_view>

namespace game::chat {

// The remote call that carries one chat line to every player of the room.
inline constexpr const char* kSendRpc = "SendRPC";
// The font of every chat line.
inline constexpr const char* kFontTag = "<font=\"ChatCaps SDF\">";
// The longest typed text a line carries, in code points; a longer one is cut.
inline constexpr size_t kMaxTextCodePoints = 360;

// "- NAME: TEXT" with the name in bold capitals.
std::string ChatLine(std::string_view nickname, std::string_view text);
// "NAME joined the room." in yellow and "NAME left the room." in red.
std::string JoinNotice(std::string_view nickname, std::string_view joinedText);
std::string LeaveNotice(std::string_view nickname, std::string_view leftText);
// A yellow notice of the game's own (the own arrival, the 2-second refusal).
std::string Notice(std::string_view text);

// The typed text of a received line. A line in the chat-line form gives its text; anything
// else is taken whole. Either way the result is what a label would show of it (markup taken
// out), on one line and at most kMaxTextCodePoints long, to be put into a new line under the
// real sender's name.
std::string TextOfLine(std::string_view line);

}  // namespace game::chat
