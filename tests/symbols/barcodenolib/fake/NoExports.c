/* A library by the encoder's file name that lacks its two encoding exports. */
__attribute__((visibility("default"))) int BarcodeVersion(void) {
    return 305;
}
