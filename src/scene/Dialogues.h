#pragma once
// The game's dialogue lines: named lists of strings read once from "Settings/dialogues.json" and
// then only read (a random line of all lists, or of the first list with a given label).
// Main thread only.
#include <string>
#include <string_view>
#include <vector>

#include <json/value.h>

struct Dialogue {
    std::string name;                // "name"
    std::vector<std::string> names;  // "allNames", the lines in file order
};

extern std::vector<Dialogue> Dialogues;
extern const char* const DialoguesPath;  // "Settings/dialogues.json", relative to the working directory

// Clears the table and reads DialoguesPath into it; a missing or malformed file leaves it empty.
void LoadDialogues();
// Appends one Dialogue per element of "allDialogues"; a document that is not an object adds none (the
// file's reader warns of it). Values of the wrong JSON type (a list that is not an array, a dialogue
// that is not an object, a line that is an array or object) are skipped with a message; numbers and
// booleans read as their text, null as "".
void DialoguesFromJson(const Json::Value& document);

// A line drawn with rand() among all lines of all lists together (list by list, line by line);
// "" when there is none.
std::string GetRandomDialogue();
// The first dialogue whose name equals the label byte for byte, or null.
const Dialogue* FindDialogue(std::string_view label);
