#pragma once
// What the paper dialogs decide without a window: which catalogue entries a
// search word leaves, the online catalogue's number and address of a paper,
// and whether a sheet the user described can become a paper file that the
// program reads back and prints.
#include <memory>
#include <string>

#include "document/papers/QvfFileStore.h"

class CLabelFormManager;

// ASCII letters lowered, every other byte (UTF-8 sequences included) kept:
// the search never folds a character it cannot fold both ways.
std::string LowerAsciiText(const std::string& text);

// Clears filtered and adds, in catalogue order, every entry of file kind 8
// or above whose search text contains the search word, without regard to
// the case of ASCII letters; an empty word passes all of them. The caller
// holds the catalogue's lock.
void FilterPaperCatalogue(const CQvfFileStore& catalogue, const std::string& searchText,
                          CQvfFileStore& filtered);

// The link from a paper to its page in the maker's online catalogue.
class CICatalog {
public:
    virtual ~CICatalog() = default;
    virtual std::string GetUrl(unsigned long id) const = 0;
    virtual long GetCatalogId(const char* text) const = 0;
};

class CICatalogImpl : public CICatalog {
public:
    // pageAddress: the catalogue page up to and including "id=".
    explicit CICatalogImpl(std::string pageAddress) : m_pageAddress(std::move(pageAddress)) {}
    // The page address, the id in decimal and "&client=qv82".
    std::string GetUrl(unsigned long id) const override;
    // The first nine characters read as a signed decimal number (leading
    // blanks skipped, reading stops at the first non-digit); 0 for null.
    long GetCatalogId(const char* text) const override;

private:
    std::string m_pageAddress;
};

// The catalogue link for the maker's host ("" when none is set: GetUrl then
// answers "" and nothing is opened).
std::unique_ptr<CICatalog> CreateCatalog(const std::string& host);

// Why a described sheet cannot be saved as a paper file.
enum class UserFormProblem {
    None,
    NoLabels,
    TooManyCells,    // a grid of more labels than a side can number
    OutsideThePaper, // a label's cut line leaves the paper
};
UserFormProblem CheckUserForm(const CLabelFormManager& form);
