#pragma once
// Managed exceptions caught by the runtime at the engine's calls into C#.
#include <string>

#include <mono/metadata/object.h>

// The report of an exception: "Managed exception: <Message>\n<StackTrace>"; "" for null.
std::string DescribeManagedException(MonoObject* exception);

// Writes the report of a non-null exception to standard error (a non-fatal diagnostic); the engine
// goes on as if the call had returned null.
void ReportManagedException(MonoObject* exception);
