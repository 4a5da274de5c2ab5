#pragma once
// Reading fixtures and dumping objects as "key=value" lines, in the form the
// fixture script writes what a reader must arrive at.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "objects/model/ObjArray.h"
#include "objects/model/ObjBase.h"
#include "platform/archive/Archive.h"
#include "platform/archive/MemFile.h"

std::vector<BYTE> ReadFixture(const std::string& name);
std::map<std::string, std::string> ReadExpectations(const std::string& name);
// Every field the fixtures name, of the kind of the object.
std::map<std::string, std::string> DumpObject(CObjBase& obj);

// Loads bytes into a list through one of its record forms at a schema.
enum class Form { Plain, WithIds };
void LoadList(CDMObjArray& list, const std::vector<BYTE>& bytes, UINT schema, Form form);
std::vector<BYTE> StoreList(CDMObjArray& list, Form form);

// A loading archive over a copy of the bytes.
struct LoadingArchive {
    explicit LoadingArchive(const std::vector<BYTE>& bytes, UINT schema);
    std::vector<BYTE> data;
    CMemFile file;
    std::unique_ptr<CArchive> ar;
};
