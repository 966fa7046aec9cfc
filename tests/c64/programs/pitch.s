; A PSID tune for comparing pitch with sidplayfp: voice 1 plays a triangle
; through a row of notes, each held for ten 20 ms beats.
        .segment "HEADER"
        .byte "PSID", $00, $02, $00, $7C, $00, $00
        .byte >init, <init, >play, <play
        .byte $00, $01, $00, $01, $00, $00, $00, $00
        .res 96, 0
        .byte $00, $14, $00, $00, $00, $00   ; PAL, 6581

        .segment "LOADADDR"
        .word $1000

        .segment "CODE"
NOTES = 16

init:   lda #$0F
        sta $D418
        lda #$00
        sta $D405
        lda #$F0
        sta $D406
        lda #0
        sta note
        jsr setNote
        lda #$11
        sta $D404
        lda #10
        sta beats
        rts

play:   dec beats
        bne @done
        lda #10
        sta beats
        ldx note
        inx
        cpx #NOTES
        bne @keep
        ldx #0
@keep:  stx note
        jsr setNote
@done:  rts

setNote:
        ldx note
        lda freqLo,x
        sta $D400
        lda freqHi,x
        sta $D401
        rts

; 220 Hz to 1.9 kHz, not in order
freqLo: .byte $6B, $D6, $09, $3F, $00, $80, $AC, $10, $00, $55, $E2, $00, $31, $A0, $C4, $7B
freqHi: .byte $0E, $1C, $26, $30, $40, $18, $55, $7B, $2A, $11, $66, $48, $38, $22, $72, $13

        .segment "BSS"
note:   .res 1
beats:  .res 1
