#pragma once
// Runs a table of untrusted JSON documents through a reader: each row either loads (then `loaded`
// checks the result) or raises Json::LogicError whose text names what was at fault.
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <json/json.h>

struct HostileRow {
    const char* name;
    std::string json;
    const char* errorMentions;  // null: the document loads
};

template <class Read, class Loaded>
void CheckHostileRows(const std::vector<HostileRow>& rows, Read read, Loaded loaded) {
    for (const HostileRow& row : rows) {
        SCOPED_TRACE(row.name);
        try {
            auto result = read(row.json);
            if (row.errorMentions)
                ADD_FAILURE() << "no error";
            else
                loaded(result);
        } catch (const Json::LogicError& error) {
            if (!row.errorMentions)
                ADD_FAILURE() << error.what();
            else
                EXPECT_NE(std::string(error.what()).find(row.errorMentions), std::string::npos) << error.what();
        }
    }
}
