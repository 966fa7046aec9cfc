; A long instruction stream for timing: the ALU sweep 64 times over.
        .import runChecks
        .export runLoop

        .segment "CODE"
runLoop:
        lda #64
        sta $9F
@again: jsr runChecks
        dec $9F
        bne @again
        rts
