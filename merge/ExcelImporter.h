#pragma once
// Reading one worksheet of a workbook into the merge table's shape: at most
// 1000 rows by 26 columns of the texts a spreadsheet displays. The workbook is
// read by our own reader; the connection classes keep the flow, the messages
// and the progress of a spreadsheet-program connection.
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

class CWorkbook;

using Matrix = std::vector<std::vector<std::string>>;

// Carries a string-table id; what() is that string's text.
class CExcelUtyException : public std::runtime_error {
public:
    explicit CExcelUtyException(int id, std::string detail = {});
    const char* what() const noexcept override { return m_text.c_str(); }
    int GetId() const { return m_id; }
    // The reader's reason for a failure (password, not a workbook, damaged
    // part); shown in a second box after message 875.
    const std::string& Detail() const { return m_detail; }

private:
    int m_id;
    std::string m_text;
    std::string m_detail;
};

// Progress of a sheet read: kind 1 start (with the text), 2 range, 3 step,
// 4 periodic step (every 500 cells), 5 end. The application passes these on to
// its progress window.
class CMergeProgressSink {
public:
    virtual ~CMergeProgressSink() = default;
    virtual void OnProgress(int kind, const std::string& text, int lower, int upper,
                            int position) = 0;
};
void SetMergeProgressSink(CMergeProgressSink* sink);
CMergeProgressSink* GetMergeProgressSink();

class CExcelUty {
public:
    CExcelUty();
    virtual ~CExcelUty();
    // Our reader needs no program started: always succeeds.
    virtual void Start();
    virtual void Quit();
    // "C12" for row 12, column 3; rows and columns below 1 throw out_of_range.
    static std::string toA1Str(int row, int column);

    int m_startErrorId = 0;

protected:
    std::unique_ptr<CWorkbook> m_workbook;
    std::string m_path;
};

class CExcelSheetUty : public CExcelUty {
public:
    CExcelSheetUty();
    ~CExcelSheetUty() override;
    void Quit() override;
    // Stands for the version of the reader: a 12.0-level one.
    int GetVersion10();
    void OpenWorkbook(const std::string& path);
    const std::vector<std::string>& SheetNames() const;
    int ActiveSheetIndex() const;
    void SelectSheet(int index);
    Matrix ReadRange(int rowLimit, int columnLimit, int& usedRows, int& usedColumns);

private:
    int m_sheet = 0;
};

class CExcelImporter {
public:
    CExcelImporter();
    ~CExcelImporter();
    void Open(const std::string& path);
    void Close();
    const std::vector<std::string>& GetSheetNames();
    // 1-based worksheet index.
    const Matrix& ReadSheet(int index);
    int GetSheetIndex() const { return m_sheetIndex; }
    // The used range the last ReadSheet found, before the 1000 x 26 cut.
    int GetUsedRows() const { return m_usedRows; }
    int GetUsedColumns() const { return m_usedColumns; }

private:
    std::vector<std::string> m_names;
    Matrix m_result;
    std::string m_path;
    int m_sheetIndex = -1;
    int m_usedRows = 0, m_usedColumns = 0;
    std::unique_ptr<CExcelSheetUty> m_connection;
};
