; The sim65 side of the comparison: runs the checks, then writes the results area to standard output.
        .import runChecks, resultsLength
        .import pushax, _write
        .export _main

RESULTS = $2000

_main:  jsr runChecks
        lda #1
        ldx #0
        jsr pushax
        lda #<RESULTS
        ldx #>RESULTS
        jsr pushax
        lda #<resultsLength
        ldx #>resultsLength
        jsr _write
        lda #0
        tax
        rts
