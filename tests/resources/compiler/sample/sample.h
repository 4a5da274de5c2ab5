/*
 * Gives sample resource ids in plain, computed and hexadecimal form.
 */
#ifndef SAMPLE_H
#define SAMPLE_H
#define IDS_HELLO 100
#define IDS_NEXT (IDS_HELLO + 1)
#define IDD_SAMPLE 200
#define IDC_NAME 1000
#define IDR_SAMPLE 300
#define ID_FILE_NEW 0xE100 // a hexadecimal command id
#define IDB_PIXEL 481
#endif
